#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin {

// Where a word's dictionary entry stands: none yet (or being fetched),
// applied, or the last attempt failed.
enum class DefinitionState { Pending, Ready, Failed };

template <>
struct RawValues<DefinitionState> {
  static constexpr std::array<RawValue<DefinitionState>, 3> table{{
      {DefinitionState::Pending, "pending"},
      {DefinitionState::Ready, "ready"},
      {DefinitionState::Failed, "failed"},
  }};
};

}  // namespace dravin
