#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin::LearnerModel {

// The learner's answer on how hard a reading was.
enum class DifficultyFeedback { Easy, Right, Hard };

}  // namespace dravin::LearnerModel

namespace dravin {

template <>
struct RawValues<LearnerModel::DifficultyFeedback> {
  using F = LearnerModel::DifficultyFeedback;
  static constexpr std::array<RawValue<F>, 3> table{{
      {F::Easy, "easy"},
      {F::Right, "right"},
      {F::Hard, "hard"},
  }};
};

}  // namespace dravin
