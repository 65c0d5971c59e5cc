/*
 * Turns account state into English display text, and a language code into the form an event
 * carries. The functions keep no state and read no clock: the caller passes the present moment,
 * which also sets the time zone for counting days.
 */
#include "core/account/AccountTexts.h"

#include <QTimeZone>

#include "core/language/CaptureLanguage.h"

namespace dravin::AccountTexts {
namespace {

QString counted(qint64 n, const char* unit) {
  return QStringLiteral("%1 %2%3 ago").arg(n).arg(QLatin1String(unit)).arg(n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

QString relativeTime(const QDateTime& then, const QDateTime& now) {
  const qint64 seconds = then.secsTo(now);
  if (seconds < 60) return QStringLiteral("now");
  if (seconds < 3600) return counted(seconds / 60, "minute");
  // Calendar days, not spans of 24 hours: from 23:00 to 01:00 is two hours but gives "yesterday".
  // Under an hour the minutes above win, even across midnight.
  const qint64 days = then.toTimeZone(now.timeZone()).date().daysTo(now.date());
  if (days < 1) return counted(seconds / 3600, "hour");
  if (days == 1) return QStringLiteral("yesterday");
  if (days < 7) return counted(days, "day");
  // Whole calendar months between the two days.
  const QDate from = then.toTimeZone(now.timeZone()).date();
  // A month counts only once its day is reached: 31 January to 1 March gives 2, less 1 because 1 <
  // 31, so "last month".
  int months = (now.date().year() - from.year()) * 12 + now.date().month() - from.month();
  if (now.date().day() < from.day()) --months;
  // 7 to 13 days are "last week"; from 14 on, whole weeks, so 20 days give "2 weeks ago".
  if (months < 1) return days < 14 ? QStringLiteral("last week") : counted(days / 7, "week");
  if (months == 1) return QStringLiteral("last month");
  if (months < 12) return counted(months, "month");
  const int years = months / 12;
  if (years == 1) return QStringLiteral("last year");
  return counted(years, "year");
}

QString syncLine(SyncProgress::Status status, const std::optional<QDateTime>& lastSyncedAt, const QDateTime& now) {
  if (status == SyncProgress::Status::Syncing) return QStringLiteral("Syncing…");
  if (!lastSyncedAt) return QStringLiteral("Not synced yet");
  return QStringLiteral("Synced ") + relativeTime(*lastSyncedAt, now);
}

WallTexts signInWall(bool hasLocalRecord) {
  if (hasLocalRecord) {
    return {QStringLiteral("Sign in to keep going"),
            QStringLiteral("Dravin now keeps one record across this computer, your iPhone and iPad. Sign in once and "
                           "the words and readings already on this computer come along.")};
  }
  return {QStringLiteral("One Dravin, on every device"),
          QStringLiteral("Sign in with the same Apple account you use on your iPhone. Your words, readings, streak and "
                         "level stay the same on both.")};
}

QString languageEventCode(const QString& code) { return CaptureLanguage::named(code).storedCode(); }

}  // namespace dravin::AccountTexts
