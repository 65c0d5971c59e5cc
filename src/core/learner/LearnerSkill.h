#pragma once

#include <QString>

#include "core/notebook/RawEnum.h"

namespace dravin {

// The skills the learner model estimates, in the order every list shows them.
// The raw value is what LearnerEvidence::dimension stores.
enum class LearnerSkill { Reading, Vocabulary, Writing, Listening, Speaking };

template <>
struct RawValues<LearnerSkill> {
  using S = LearnerSkill;
  static constexpr std::array<RawValue<S>, 5> table{{
      {S::Reading, "reading"},
      {S::Vocabulary, "vocabulary"},
      {S::Writing, "writing"},
      {S::Listening, "listening"},
      {S::Speaking, "speaking"},
  }};
};

// "Reading", "Vocabulary", ... translated for the current locale.
QString name(LearnerSkill skill);

}  // namespace dravin
