#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace dravin {

// Calendar days in one time zone: where a day starts, which day a moment
// falls on, how many days lie between two moments. Day arithmetic goes by
// calendar days, so a day of 23 or 25 hours (a change of the clocks) still
// counts as one.
class Calendar {
 public:
  explicit Calendar(QTimeZone zone);

  // The system's time zone at this moment.
  static Calendar current();

  const QTimeZone& timeZone() const { return zone_; }

  // The day on which `t` falls here; an invalid date for an invalid time.
  QDate day(const QDateTime& t) const;

  // The first moment of `day` (past midnight where the clocks skip it); none
  // for an invalid day.
  std::optional<QDateTime> startOfDay(QDate day) const;
  std::optional<QDateTime> startOfDay(const QDateTime& t) const;

  // The first moment of the day `days` calendar days after the day of `t`
  // (before it for a negative count).
  std::optional<QDateTime> startOfDay(const QDateTime& t, qint64 days) const;

  // The same wall-clock time `days` calendar days after `t`, moved on past a
  // gap of the clocks; none when there is no such moment.
  std::optional<QDateTime> addingDays(qint64 days, const QDateTime& t) const;

  // The start of the day with these numbers; none when they name no day.
  std::optional<QDateTime> date(int year, int month, int day) const;

  bool isSameDay(const QDateTime& a, const QDateTime& b) const;

  // Whole calendar days from the day of `a` to the day of `b`, negative when
  // `b` falls on an earlier day; none when either time is invalid.
  std::optional<qint64> daysBetween(const QDateTime& a, const QDateTime& b) const;

 private:
  QTimeZone zone_;
};

}  // namespace dravin
