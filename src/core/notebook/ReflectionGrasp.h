#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin::Reflection {

// How well a reflection answer caught the section's main idea.
enum class Grasp { clear, partial, missed };

}  // namespace dravin::Reflection

namespace dravin {

template <>
struct RawValues<Reflection::Grasp> {
  using G = Reflection::Grasp;
  static constexpr std::array<RawValue<G>, 3> table{{
      {G::clear, "clear"},
      {G::partial, "partial"},
      {G::missed, "missed"},
  }};
};

}  // namespace dravin
