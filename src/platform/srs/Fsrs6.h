#pragma once

#include <optional>
#include <vector>

#include "platform/srs/SpacedRepetition.h"

namespace dravin {

// FSRS version 6 in its long-term mode: every rating schedules whole days.
//
// The arithmetic follows the published reference step for step, rounding
// to eight decimals where it does, so stability, difficulty and intervals
// agree with it. Interval fuzz draws its factor from a hash of the review
// (time, repetition and memory state): grading the same card at the same
// moment always gives the same interval, on any device.
class Fsrs6 final : public SpacedRepetition {
 public:
  struct FuzzRange {
    int min = 0;
    int max = 0;
    bool operator==(const FuzzRange&) const = default;
  };

  // None for a retention outside (0, 1], a maximum interval below one day or
  // a weight that is not finite. Weights are clamped to the model's bounds.
  static std::optional<Fsrs6> create(const SchedulerParameters& parameters);

  GradeResult grade(const ReviewCard& card, EpochMs at, Rating rating) const override;
  double retrievability(const ReviewCard& card, EpochMs at) const override;

  const SchedulerParameters& parameters() const { return parameters_; }

  // The intervals fuzz may give an interval of `interval` days when
  // `elapsedDays` have passed since the last review.
  static FuzzRange fuzzRange(double interval, double elapsedDays, int maximumInterval);

 private:
  explicit Fsrs6(const SchedulerParameters& parameters);

  struct Memory {
    double difficulty;
    double stability;
  };

  double forgettingCurve(double elapsedDays, double stability) const;
  double initDifficulty(int rating) const;
  double initStability(int rating) const;
  double nextDifficulty(double difficulty, int rating) const;
  double nextForgetStability(double difficulty, double stability, double recall) const;
  int nextInterval(double stability, double elapsedDays, double fuzzFactor) const;

  SchedulerParameters parameters_;
  double decay_ = 0;
  double factor_ = 0;
  double intervalModifier_ = 0;
  double expW8_ = 0;
  double easyInitDifficulty_ = 0;
  std::array<Memory, 4> freshMemory_{};  // what a first rating of each kind sets
  std::vector<FuzzRange> fuzzTable_;     // by interval length, before elapsed days bound it
};

}  // namespace dravin
