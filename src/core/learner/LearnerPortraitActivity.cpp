/*
 * Tallies what the learner did, over all time, one calendar month or a run of days, and words a
 * headline from those tallies. Each call recomputes its result from the stored records and the
 * fixed now and calendar, so the methods can be called in any order. The dates of all study are
 * gathered in one place, and both the day counts and the headline's start date come from that
 * list. A month offset is first turned into an interval, and the interval then filters each kind
 * of record by its own date.
 */
#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>

#include "core/learner/LearnerPortrait.h"

namespace dravin {
namespace {

// The context here must equal the one in the QT_TRANSLATE_NOOP marks below; with another one the
// lookup would miss and the source text would show.
QString tr(const char* text) { return QCoreApplication::translate("LearnerPortrait", text); }

// In seconds. Below this a total has no whole minute to show, so the headline speaks of days
// instead.
constexpr double kMinute = 60;

bool inside(const std::optional<LearnerPortrait::Interval>& interval, const QDateTime& t) {
  return !interval || interval->contains(t);
}

}  // namespace

// Gives one date per record, so a day can occur many times, and the list is not in time order
// because practice is appended last.
std::vector<QDateTime> LearnerPortrait::studyDates() const {
  std::vector<QDateTime> out = activityDates();
  for (const auto& session : practice_) out.push_back(session->startedAt);
  return out;
}

// A record counts whole by its single date: a practice session begun at 23:50 on 31 January that
// lasts 1200 seconds adds all of them to January.
LearnerPortrait::Activity LearnerPortrait::activity(const std::optional<Interval>& interval) const {
  Activity out;
  for (const auto& word : words_) {
    if (inside(interval, word->firstCapturedAt)) ++out.saved;
  }
  for (const auto& reading : readings_) {
    if (reading->finishedAt && inside(interval, *reading->finishedAt)) ++out.finished;
  }
  for (const LearnerEvidence* e : readingEvidence()) {
    if (inside(interval, e->observedAt)) out.readingSeconds += e->dwellSeconds;
  }
  for (const auto& session : practice_) {
    if (inside(interval, session->startedAt)) out.practiceSeconds += session->seconds;
  }
  // The set folds repeated dates into one day, so three records on 4 May count as 1. The instant
  // is tested against the interval before it is reduced to a day.
  QSet<QDate> days;
  for (const QDateTime& date : studyDates()) {
    if (inside(interval, date)) days.insert(calendar_.day(date));
  }
  out.days = int(days.size());
  return out;
}

// The calendar month `offset` months from now's: from its first instant up
// to the first instant of the next month, which belongs to the next month only.
std::optional<LearnerPortrait::Interval> LearnerPortrait::month(int offset) const {
  const QDate today = calendar_.day(now_);
  if (!today.isValid()) return std::nullopt;
  // Goes to the 1st before shifting, so month lengths cannot clamp the day. With now on 15 January
  // 2025, offset -1 gives 1 December 2024 up to 1 January 2025.
  const QDate first = QDate(today.year(), today.month(), 1).addMonths(offset);
  if (!first.isValid()) return std::nullopt;
  const auto start = calendar_.startOfDay(first);
  const auto end = calendar_.startOfDay(first.addMonths(1));
  if (!start || !end) return std::nullopt;
  return Interval{*start, *end};
}

LearnerPortrait::Activity LearnerPortrait::activity(int monthOffset) const {
  const auto interval = month(monthOffset);
  // An empty interval passed on would mean all time, so a month that cannot be formed returns
  // zeros here.
  if (!interval) return Activity{};
  return activity(interval);
}

std::vector<std::pair<QDateTime, int>> LearnerPortrait::daily(int days) const {
  std::vector<std::pair<QDateTime, int>> out;
  if (days <= 0) return out;
  QHash<QDate, int> counts;
  // Counts every study date once up front; the loop below then only looks days up, and a day
  // without dates reads as 0.
  for (const QDateTime& date : studyDates()) ++counts[calendar_.day(date)];
  const QDate today = calendar_.day(now_);
  for (int k = days - 1; k >= 0; --k) {
    const QDate day = today.addDays(-k);
    // With 3 days and today 10 May this yields 8, 9 and 10 May. A day whose start the calendar
    // cannot give is left out, so the result may be shorter than asked.
    if (const auto start = calendar_.startOfDay(day)) out.emplace_back(*start, counts.value(day));
  }
  return out;
}

LearnerPortrait::Headline LearnerPortrait::activityHeadline() const {
  // The argument type picks the overload: nullopt means all time, while the integer 0 below means
  // the current month.
  const Activity all = activity(std::nullopt);
  const Activity thisMonth = activity(0);
  const int D = all.days;
  const double T = all.readingSeconds + all.practiceSeconds;
  const int d = thisMonth.days;
  const double t = thisMonth.readingSeconds + thisMonth.practiceSeconds;
  if (D < 1) {
    return {tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Your activity starts here.")),
            tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Read, save or practice, and it starts counting."))};
  }
  Headline out;
  if (T >= kMinute) {
    out.title = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "You've learned for %1 with Dravin.")).arg(duration(T));
  } else if (D == 1) {
    out.title = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "You've shown up once with Dravin."));
  } else {
    out.title = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "You've shown up %1 days with Dravin.")).arg(D);
  }
  // Speaks of this month only when it holds some but not all of the days; with 0 or all of them
  // the start date is used instead. The wording must fit the title: "of it" refers to a time,
  // "those days" to a day count, which is at least 2 here since d < D.
  if (d >= 1 && d < D) {
    if (T >= kMinute) {
      if (t >= kMinute) {
        out.detail = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "%1 of it this month.")).arg(duration(t));
      } else if (d == 1) {
        out.detail = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Active 1 day this month."));
      } else {
        out.detail = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Active %1 days this month.")).arg(d);
      }
    } else if (d == 1) {
      out.detail = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "1 of those days was this month."));
    } else {
      out.detail = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "%1 of those days were this month.")).arg(d);
    }
    return out;
  }
  const std::vector<QDateTime> dates = studyDates();
  if (dates.empty()) return out;
  // Needs a search because the dates are unsorted.
  const QDateTime earliest = *std::min_element(dates.begin(), dates.end());
  const QDate day = calendar_.day(earliest);
  const bool sameYear = day.year() == calendar_.day(now_).year();
  const QString text = QLocale().toString(day, sameYear ? QStringLiteral("MMM d") : QStringLiteral("MMM d, yyyy"));
  out.detail = tr(QT_TRANSLATE_NOOP("LearnerPortrait", "Since you started on %1.")).arg(text);
  return out;
}

}  // namespace dravin
