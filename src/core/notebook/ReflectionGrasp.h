#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin::Reflection {

// How well a reflection answer caught the section's main idea.
enum class Grasp { Clear, Partial, Missed };

}  // namespace dravin::Reflection

namespace dravin {

template <>
struct RawValues<Reflection::Grasp> {
  using G = Reflection::Grasp;
  static constexpr std::array<RawValue<G>, 3> table{{
      {G::Clear, "clear"},
      {G::Partial, "partial"},
      {G::Missed, "missed"},
  }};
};

}  // namespace dravin
