#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/time/Calendar.h"

namespace dravin {

class Defaults;

// The daily streak: calendar days in a row on which the learner finished a
// practice run or a section of a reading. One missed day can be bridged by a
// freeze; the learner holds at most one, and it comes back with every counted
// day that did not need it. Every day the streak was touched is kept as a
// study day ("yyyy-MM-dd"), which sync carries to the learner's other devices
// so that each can rebuild the same streak.
//
// Everything lives in the defaults it is given; callers pass the current
// time and the current calendar, and run on the GUI thread (the
// read-modify-write sequences rely on that).
class ReviewStreak {
 public:
  explicit ReviewStreak(Defaults& defaults);

  struct Outcome {
    int days = 0;           // the streak after the event
    bool extended = false;  // the streak moved to today (false when today was already counted)
    bool usedFreeze = false;
    std::optional<int> milestone;  // 7, 30 or 100 when days just reached one
    int freezes = 1;               // freezes left
    bool operator==(const Outcome&) const = default;
  };

  // A streak rebuilt from study days.
  struct Replayed {
    int days = 0;
    std::optional<QDateTime> lastDay;
    int freezes = 1;
    QList<QDateTime> frozen;  // every day a freeze bridged, oldest first
    bool operator==(const Replayed&) const = default;
  };

  enum class DayMark { Reviewed, Frozen, Open };

  // One day of the week strip of the streak card.
  struct WeekDay {
    QDateTime day;
    DayMark mark = DayMark::Open;
    bool operator==(const WeekDay&) const = default;
  };

  // Counts today.
  Outcome noteCompleted(const QDateTime& now, const Calendar& calendar);
  // The streak to show today: the stored days while the streak is alive, else 0.
  int currentDays(const QDateTime& now, const Calendar& calendar) const;

  std::optional<QDateTime> lastReviewDay() const;
  int freezes() const;
  QList<QDateTime> frozenDays() const;
  // Sorted ascending.
  QStringList studyDays() const;

  // "yyyy-MM-dd" of the date in the calendar.
  static QString dayString(const QDateTime& date, const Calendar& calendar);
  // The start of the day a day text names, or none.
  static std::optional<QDateTime> date(const QString& fromDay, const Calendar& calendar);

  // Once per installation, rebuilds the study days of a streak counted
  // before study days were kept.
  void seedStudyDaysIfNeeded(const Calendar& calendar);
  // Study days not yet on the backend, ascending.
  QStringList unpushedStudyDays() const;
  void markStudyDaysPushed(const QStringList& days);
  // Merges the day texts pulled from the backend; true when the local study
  // days grew, and then the streak is rebuilt from them.
  bool mergeStudyDays(const QStringList& pulled, const QDateTime& now, const Calendar& calendar);
  // The streak that a list of study days makes.
  static Replayed replay(const QStringList& studyDays, const Calendar& calendar);

  // Removes the account's streak state; a later start-up does not seed again.
  void forgetAccount();

 private:
  void noteStudyDay(const QDateTime& date, const Calendar& calendar);
  static qint64 dayGap(const QDateTime& from, const QDateTime& to, const Calendar& calendar);
  void recordFrozen(const QDateTime& day, const QDateTime& now, const Calendar& calendar);
  void apply(const Replayed& replayed, const QDateTime& now, const Calendar& calendar);

  Defaults& defaults_;
};

}  // namespace dravin
