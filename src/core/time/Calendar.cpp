/*
 * Answers questions about days by first turning each moment into a date in the calendar's own
 * zone, then working on dates alone. Invalid input passes through as an invalid date and comes out
 * as nullopt or false.
 */
#include "core/time/Calendar.h"

#include <utility>

namespace dravin {

Calendar::Calendar(QTimeZone zone) : zone_(std::move(zone)) {}

Calendar Calendar::current() { return Calendar(QTimeZone::systemTimeZone()); }

QDate Calendar::day(const QDateTime& t) const {
  if (!t.isValid()) return {};
  return t.toTimeZone(zone_).date();
}

std::optional<QDateTime> Calendar::startOfDay(QDate day) const {
  if (!day.isValid()) return std::nullopt;
  const QDateTime start = day.startOfDay(zone_);
  if (!start.isValid()) return std::nullopt;
  return start;
}

std::optional<QDateTime> Calendar::startOfDay(const QDateTime& t) const { return startOfDay(day(t)); }

std::optional<QDateTime> Calendar::startOfDay(const QDateTime& t, qint64 days) const {
  const QDate d = day(t);
  if (!d.isValid()) return std::nullopt;
  return startOfDay(d.addDays(days));
}

std::optional<QDateTime> Calendar::addingDays(qint64 days, const QDateTime& t) const {
  if (!t.isValid()) return std::nullopt;
  // Converted first, so that the days are added to the wall clock of this zone and not that of
  // `t`.
  const QDateTime result = t.toTimeZone(zone_).addDays(days);
  if (!result.isValid()) return std::nullopt;
  return result;
}

std::optional<QDateTime> Calendar::date(int year, int month, int day) const {
  return startOfDay(QDate(year, month, day));
}

bool Calendar::isSameDay(const QDateTime& a, const QDateTime& b) const {
  const QDate da = day(a);
  // One check is enough: an invalid `db` cannot equal a valid `da`, and two invalid times are not
  // the same day.
  return da.isValid() && da == day(b);
}

std::optional<qint64> Calendar::daysBetween(const QDateTime& a, const QDateTime& b) const {
  const QDate da = day(a);
  const QDate db = day(b);
  if (!da.isValid() || !db.isValid()) return std::nullopt;
  // Dates are compared, not elapsed time: 23:59 to 00:01 the next day is 1.
  return da.daysTo(db);
}

}  // namespace dravin
