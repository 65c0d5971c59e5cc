/*
 * Turns a streak outcome into analytics events and hands the outcome back only when it extended
 * the streak, so a caller can act on the return value alone. The trigger goes out as a fixed text
 * looked up in a small table.
 */
#include "core/review/StreakAnalytics.h"

#include <QVariantMap>

#include <array>

#include "core/account/Analytics.h"

namespace dravin {

namespace {

struct TriggerName {
  StreakAnalytics::Trigger trigger;
  const char* name;
};
constexpr std::array<TriggerName, 2> kTriggerNames = {{
    {StreakAnalytics::Trigger::Reading, "reading"},
    {StreakAnalytics::Trigger::Review, "review"},
}};

}  // namespace

QString StreakAnalytics::raw(Trigger trigger) {
  for (const auto& entry : kTriggerNames) {
    if (entry.trigger == trigger) return QString::fromLatin1(entry.name);
  }
  // Reached only by a value missing from the table, so a new trigger is sent as "review" until it
  // has an entry.
  return QStringLiteral("review");
}

std::optional<ReviewStreak::Outcome> StreakAnalytics::record(Analytics& analytics,
                                                             const std::optional<ReviewStreak::Outcome>& outcome,
                                                             Trigger trigger) {
  // A day already counted gives an outcome with `extended` false, so a second run on the same day
  // sends nothing.
  if (!outcome || !outcome->extended) return std::nullopt;
  analytics.capture(QStringLiteral("streak_extended"), {{QStringLiteral("days"), outcome->days},
                                                        {QStringLiteral("trigger"), raw(trigger)},
                                                        {QStringLiteral("used_freeze"), outcome->usedFreeze}});
  if (outcome->usedFreeze) {
    analytics.capture(QStringLiteral("streak_freeze_used"), {{QStringLiteral("streak_days"), outcome->days}});
  }
  if (outcome->milestone) {
    analytics.capture(QStringLiteral("streak_milestone"), {{QStringLiteral("days"), *outcome->milestone}});
  }
  return outcome;
}

}  // namespace dravin
