#pragma once

#include <QString>

#include <optional>

#include "core/notebook/RawEnum.h"

namespace dravin {

// The learner model's levels, lowest first; they compare by this order.
enum class CEFRLevel { A2, B1, B2, C1 };

template <>
struct RawValues<CEFRLevel> {
  static constexpr std::array<RawValue<CEFRLevel>, 4> table{{
      {CEFRLevel::A2, "A2"},
      {CEFRLevel::B1, "B1"},
      {CEFRLevel::B2, "B2"},
      {CEFRLevel::C1, "C1"},
  }};
};

// Reads texts on the full six-level scale, in any letter case: A1 and A2
// are a2, C1 and C2 are c1. None for anything else.
std::optional<CEFRLevel> cefrLevelFromAny(const QString& text);

std::optional<CEFRLevel> above(CEFRLevel level);
std::optional<CEFRLevel> below(CEFRLevel level);

// The level's name ("Elementary", ...) and one paragraph on what it means,
// translated for the current locale.
QString title(CEFRLevel level);
QString meaning(CEFRLevel level);

}  // namespace dravin
