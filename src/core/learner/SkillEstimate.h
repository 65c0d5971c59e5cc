#pragma once

#include <QDateTime>

#include <optional>

#include "core/learner/LevelStep.h"
#include "core/notebook/CEFRLevel.h"
#include "core/notebook/RawEnum.h"

namespace dravin {

// What an estimation of one skill gives: the level, the step inside it, how
// far it can be trusted, and what it rests on. Recomputed on every call.
struct SkillEstimate {
  enum class Confidence { Low, Medium, High };

  CEFRLevel level = CEFRLevel::B1;
  Confidence confidence = Confidence::Low;
  int evidenceCount = 0;                 // supports, contradicts and boundary records used
  std::optional<double> towardNext;      // 0 to 1; absent at C1 or without records at the next level
  LevelStep step{CEFRLevel::B1, 1};
  std::optional<double> frictionPer100;  // mean over the recent measured sections
  std::optional<QDateTime> lastEvidenceAt;
  bool isSelfReported = false;  // every record used is the learner's own answer

  bool operator==(const SkillEstimate&) const = default;
};

template <>
struct RawValues<SkillEstimate::Confidence> {
  using C = SkillEstimate::Confidence;
  static constexpr std::array<RawValue<C>, 3> table{{{C::Low, "low"}, {C::Medium, "medium"}, {C::High, "high"}}};
};

}  // namespace dravin
