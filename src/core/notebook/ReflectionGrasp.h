#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin::V2Reflection {

// How well a reflection answer caught the section's main idea.
enum class Grasp { clear, partial, missed };

}  // namespace dravin::V2Reflection

namespace dravin {

template <>
struct RawValues<V2Reflection::Grasp> {
  using G = V2Reflection::Grasp;
  static constexpr std::array<RawValue<G>, 3> table{{
      {G::clear, "clear"},
      {G::partial, "partial"},
      {G::missed, "missed"},
  }};
};

}  // namespace dravin
