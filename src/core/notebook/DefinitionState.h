#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin {

// Where a word's dictionary entry stands: none yet (or being fetched),
// applied, or the last attempt failed.
enum class DefinitionState { pending, ready, failed };

template <>
struct RawValues<DefinitionState> {
  static constexpr std::array<RawValue<DefinitionState>, 3> table{{
      {DefinitionState::pending, "pending"},
      {DefinitionState::ready, "ready"},
      {DefinitionState::failed, "failed"},
  }};
};

}  // namespace dravin
