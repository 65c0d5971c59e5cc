#pragma once

#include <QDateTime>

// Instants as the values shared with the learner's other devices in the
// defaults write them (the persona story, field interests): seconds since
// 2001-01-01 00:00:00 UTC, with their fraction. Records keep the number
// itself, so a value read and written again is the same number.
namespace dravin::ReferenceTime {

double seconds(const QDateTime& instant);
// Rounded to the millisecond, in UTC.
QDateTime instant(double seconds);

}  // namespace dravin::ReferenceTime
