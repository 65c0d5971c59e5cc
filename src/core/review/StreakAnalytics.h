#pragma once

#include <QString>

#include <optional>

#include "core/review/ReviewStreak.h"

namespace dravin {

class Analytics;

// Sends the streak's analytics events after the streak was updated.
class StreakAnalytics {
 public:
  // What extended the streak.
  enum class Trigger { Reading, Review };

  // "reading" or "review", as analytics sends it.
  static QString raw(Trigger trigger);

  // When the outcome extended the streak: sends "streak_extended", then
  // "streak_freeze_used" when a freeze bridged yesterday and
  // "streak_milestone" at 7, 30 and 100 days, and returns the outcome.
  // Otherwise sends nothing and returns none. Events go out only when
  // analytics is configured.
  static std::optional<ReviewStreak::Outcome> record(Analytics& analytics,
                                                     const std::optional<ReviewStreak::Outcome>& outcome,
                                                     Trigger trigger);
};

}  // namespace dravin
