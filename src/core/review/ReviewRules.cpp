/*
 * Applies what an answer or a finished run changes: word scheduling, review tracks, reflections,
 * the streak, pauses and analytics. Words are graded by the scheduler, while tracks are found by
 * key, made on first use and then postponed or moved. Finishing a run stores its day, which the
 * check for today's review reads back. No method here calls save on the context.
 */
#include "core/review/ReviewRules.h"

#include <QVariantMap>

#include "core/account/Analytics.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/review/PracticeText.h"
#include "core/review/ReviewScheduler.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

// Turns a grasp into steps on the track: clear moves up one, partial stays unless the question is
// open, and missed goes back five.
int change(std::optional<Reflection::Grasp> grasp, bool open) {
  if (!grasp) return 0;
  switch (*grasp) {
    case Reflection::Grasp::Clear:
      return 1;
    case Reflection::Grasp::Partial:
      return open ? 1 : 0;
    case Reflection::Grasp::Missed:
      return -5;
  }
  return 0;
}

}  // namespace

ReviewRules::ReviewRules(store::Context& context, Defaults& defaults, ReviewStreak& streak, Analytics& analytics,
                         Calendar calendar)
    : context_(context), defaults_(defaults), streak_(streak), analytics_(analytics), calendar_(std::move(calendar)) {}

void ReviewRules::grade(Word& word, bool correct, double seconds, const QDateTime& now) const {
  if (word.isDeleted()) {
    qCInfo(lcApp, "practice: a word deleted during practice is not graded");
    return;
  }
  // A wrong answer is Again however fast it came; time only separates Hard from Good, and an
  // answer taking exactly the limit is still Good.
  const Rating rating = !correct ? Rating::Again : (seconds > kHardAfterSeconds ? Rating::Hard : Rating::Good);
  const GradeResult result = ReviewScheduler::engine().grade(ReviewScheduler::card(word), now.toMSecsSinceEpoch(), rating);
  if (!result) return;  // a card that cannot be graded stays as it is
  ReviewScheduler::store(result.card, word, now);
}

store::Ref<ReviewTrack> ReviewRules::track(const QString& key, const QDateTime& now) const {
  auto found = context_.first(store::Fetch<ReviewTrack>{}.where(&ReviewTrack::key, store::Op::Equal, key));
  if (found) return found;
  // An empty result can mean no track or a failed read. Inserting after a failed read could make a
  // second track for the same key, so callers get null and stop.
  if (context_.lastQueryFailed()) {
    qCWarning(lcApp, "practice: the review tracks cannot be read; the track is left as it was");
    return nullptr;
  }
  return context_.insert(std::make_shared<ReviewTrack>(key, now));
}

void ReviewRules::postpone(const QString& key, const QDateTime& now) const {
  auto t = track(key, now);
  if (!t) return;
  t.edit()->dueAt = calendar_.startOfDay(now, 1).value_or(now);
}

void ReviewRules::advance(const QString& key, int by, const QDateTime& now) const {
  auto t = track(key, now);
  if (!t) return;
  t.edit()->advance(by, now);
}

void ReviewRules::move(const QString& key, std::optional<Reflection::Grasp> grasp, const QDateTime& now) const {
  // Even a step of 0 goes through advance(), so the track is made if the key has none.
  advance(key, change(grasp, false), now);
}

void ReviewRules::moveOpen(const QString& key, std::optional<Reflection::Grasp> grasp, const QDateTime& now) const {
  advance(key, change(grasp, true), now);
}

void ReviewRules::answered(const ReviewItem& item, const QString& outcome) const {
  analytics_.capture(QStringLiteral("today_review_answered"),
                     {{QStringLiteral("family"), raw(item.family())},
                      {QStringLiteral("type"), item.analyticsType()},
                      {QStringLiteral("outcome"), outcome}});
}

ReviewStreak::Outcome ReviewRules::completed(int answered, const QDateTime& startedAt, const QDateTime& now) const {
  const auto outcome = streak_.noteCompleted(now, calendar_);
  defaults_.set(DefaultsKeys::lastCompletedDay, calendar_.startOfDay(now).value_or(now));
  // The duration is cut to whole seconds: 59.9 s is sent as 59.
  analytics_.capture(QStringLiteral("today_review_completed"),
                     {{QStringLiteral("answered"), answered},
                      {QStringLiteral("duration_seconds"), int(startedAt.msecsTo(now) / 1000)}});
  return outcome;
}

void ReviewRules::abandoned(int answered, int planned, const ReviewItem* current) const {
  QVariantMap properties{{QStringLiteral("answered"), answered}, {QStringLiteral("planned"), planned}};
  // Without a current item the property is left out, not sent empty.
  if (current) properties.insert(QStringLiteral("card"), current->analyticsType());
  analytics_.capture(QStringLiteral("today_review_abandoned"), properties);
}

bool ReviewRules::reviewedToday(const QDateTime& now) const {
  const auto day = defaults_.value(DefaultsKeys::lastCompletedDay);
  return day && calendar_.isSameDay(*day, now);
}

QString ReviewRules::readText(const StoredReading& reading) {
  QStringList paragraphs;
  for (const auto& section : sectionsRead(reading)) paragraphs += section.paragraphs;
  return paragraphs.join(QStringLiteral("\n\n"));
}

void ReviewRules::applied(StoredReflection& reflection, const QString& answer, const QDateTime& now) const {
  if (reflection.isDeleted()) {
    qCInfo(lcApp, "practice: a reflection deleted during practice is left alone");
    return;
  }
  reflection.appliedRaw = answer;
  // Only this answer sets a new check, seven days on; any other one clears a date left by an
  // earlier "notYet".
  if (answer == QLatin1String("notYet")) {
    reflection.applyCheckDue = calendar_.addingDays(7, now);
  } else {
    reflection.applyCheckDue.reset();
  }
}

DefaultsKey<std::optional<QDateTime>> ReviewPause::key(ReviewFamily family) { return DefaultsKeys::pausedUntil(raw(family)); }

QSet<ReviewFamily> ReviewPause::active(const Defaults& defaults, const QDateTime& now) {
  QSet<ReviewFamily> out;
  for (ReviewFamily family : pausable) {
    const auto until = defaults.value(key(family));
    // A pause is over at its exact end time, and a past one is passed over here without being
    // removed.
    if (until && *until > now) out.insert(family);
  }
  return out;
}

// Each family has its own key, and pausing again starts the full time anew from now. active()
// looks only at the families in pausable, so it does not report a pause of another one.
void ReviewPause::pause(Defaults& defaults, ReviewFamily family, const QDateTime& now) {
  defaults.set(key(family), now.addMSecs(qint64(kSeconds * 1000)));
}

}  // namespace dravin
