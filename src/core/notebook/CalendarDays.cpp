/*
 * Adds the days in local time, as a UTC day ignores clock changes, then returns UTC.
 */
#include "core/notebook/CalendarDays.h"

namespace dravin {

std::optional<QDateTime> addCalendarDays(const QDateTime& from, int days) {
  const QDateTime later = from.toLocalTime().addDays(days);
  if (!later.isValid()) return std::nullopt;
  return later.toUTC();
}

}  // namespace dravin
