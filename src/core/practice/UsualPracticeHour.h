#pragma once

#include <QDateTime>

#include "core/time/Calendar.h"

namespace dravin {

class Defaults;

// The hour of day at which the learner usually finishes practice, learned
// from the hours at which the last ten runs reached their end. The daily
// reminder is offered from then on.
class UsualPracticeHour {
 public:
  static constexpr int kKept = 10;
  static constexpr int kWithoutHistory = 20;

  // The median of the recorded hours (the upper middle for an even count);
  // 20 without any.
  static int usualHour(const Defaults& defaults);
  // Records the hour of a run that reached its end.
  static void noteReviewFinished(Defaults& defaults, const QDateTime& at, const Calendar& calendar = Calendar::current());
};

}  // namespace dravin
