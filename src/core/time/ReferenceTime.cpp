/*
 * Converts between QDateTime and seconds counted from 2001 by shifting the epoch in whole
 * milliseconds.
 */
#include "core/time/ReferenceTime.h"

#include <QTimeZone>

#include <cmath>

namespace dravin::ReferenceTime {

namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceMs = 978'307'200'000;
}  // namespace

double seconds(const QDateTime& instant) {
  return static_cast<double>(instant.toMSecsSinceEpoch() - kReferenceMs) / 1000.0;
}

QDateTime instant(double seconds) {
  // Rounded rather than truncated, as the product can fall just below a whole millisecond; 1.5
  // gives 00:00:01.500 on the first day.
  return QDateTime::fromMSecsSinceEpoch(kReferenceMs + static_cast<qint64>(std::llround(seconds * 1000.0)),
                                        QTimeZone::utc());
}

}  // namespace dravin::ReferenceTime
