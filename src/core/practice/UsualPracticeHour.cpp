#include "core/practice/UsualPracticeHour.h"

#include <QTimeZone>

#include <algorithm>

#include "platform/defaults/Defaults.h"

namespace dravin {

int UsualPracticeHour::usualHour(const Defaults& defaults) {
  QList<qint64> hours = defaults.integerList(QString::fromLatin1(kHoursKey)).value_or(QList<qint64>());
  if (hours.isEmpty()) return kWithoutHistory;
  std::sort(hours.begin(), hours.end());
  return int(hours[hours.size() / 2]);
}

void UsualPracticeHour::noteReviewFinished(Defaults& defaults, const QDateTime& at, const Calendar& calendar) {
  QList<qint64> hours = defaults.integerList(QString::fromLatin1(kHoursKey)).value_or(QList<qint64>());
  hours.append(at.toTimeZone(calendar.timeZone()).time().hour());
  if (hours.size() > kKept) hours = hours.mid(hours.size() - kKept);
  defaults.setIntegerList(QString::fromLatin1(kHoursKey), hours);
}

}  // namespace dravin
