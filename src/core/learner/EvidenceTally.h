#pragma once

#include <array>
#include <optional>

#include "core/learner/SkillEstimate.h"
#include "core/notebook/CEFRLevel.h"
#include "core/notebook/LearnerEvidence.h"

namespace dravin {

// The running sums of one estimation: a score and the good, all and raw
// tallies per level, and the counts that confidence and progress need. Kept
// apart from the estimator so that a replay over evidence in time order can
// add one record at a time and age what it holds (decay()) instead of
// estimating every prefix again.
class EvidenceTally {
 public:
  // Half-life of an observation: 90 days.
  static double decayFactor(const QDateTime& observedAt, const QDateTime& now);

  // Counts a record with the given decay; records of no counted kind are ignored.
  void add(const LearnerEvidence& record, double decay);
  // Multiplies every decayed sum, as if `now` moved on.
  void decay(double factor);

  int kept() const { return kept_; }
  CEFRLevel level() const;
  // The estimate from what was added; friction and the last date are the caller's.
  SkillEstimate estimate() const;

 private:
  static constexpr int kLevels = 4;
  std::array<double, kLevels> score_{};
  std::array<bool, kLevels> hasScore_{};
  std::array<double, kLevels> good_{};
  std::array<double, kLevels> all_{};
  std::array<double, kLevels> raw_{};
  std::array<bool, kLevels> hasTally_{};
  // Not decayed: the weights behind the progress toward a level.
  std::array<double, kLevels> supportWeight_{};
  std::array<double, kLevels> boundaryWeight_{};
  // Records not from the learner's own answers, by level and kind.
  std::array<int, kLevels> judgedSupports_{};
  std::array<int, kLevels> judgedBoundary_{};
  std::array<int, kLevels> judgedContradicts_{};
  int kept_ = 0;
  int judged_ = 0;
};

}  // namespace dravin
