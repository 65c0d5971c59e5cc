#pragma once

#include <QDateTime>

#include <optional>

namespace dravin {

// A word's review card as the notebook keeps it, each member one column of
// the word's row ("reviewDue", "reviewStability", ...); all zero for a new
// word. The review scheduler converts it to and from its own card.
struct WordReview {
  std::optional<QDateTime> due;
  double stability = 0;
  double fsrsDifficulty = 0;
  double elapsedDays = 0;
  double scheduledDays = 0;
  int learningStep = 0;
  int reps = 0;
  int lapses = 0;
  int stateRaw = 0;  // 0 new, 1 learning, 2 review, 3 relearning
  std::optional<QDateTime> lastReview;
  std::optional<QDateTime> lastGradedAt;

  bool operator==(const WordReview&) const = default;
};

}  // namespace dravin
