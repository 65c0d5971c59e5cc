/*
 * Keeps a rolling list of finishing hours in the defaults and answers with its median, so a single
 * odd session hardly moves the result.
 */
#include "core/practice/UsualPracticeHour.h"

#include <QTimeZone>

#include <algorithm>

#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

int UsualPracticeHour::usualHour(const Defaults& defaults) {
  QList<qint64> hours = defaults.value(DefaultsKeys::reviewHours);
  if (hours.isEmpty()) return kWithoutHistory;
  std::sort(hours.begin(), hours.end());
  // Sorted hours 8, 19, 20, 21 give index 4 / 2 = 2, so 20.
  return int(hours[hours.size() / 2]);
}

void UsualPracticeHour::noteReviewFinished(Defaults& defaults, const QDateTime& at, const Calendar& calendar) {
  QList<qint64> hours = defaults.value(DefaultsKeys::reviewHours);
  hours.append(at.toTimeZone(calendar.timeZone()).time().hour());
  // New hours go on the end, so cutting from the front drops the oldest.
  if (hours.size() > kKept) hours = hours.mid(hours.size() - kKept);
  defaults.set(DefaultsKeys::reviewHours, hours);
}

}  // namespace dravin
