#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin {

// The type of a document a reading was made from.
enum class V2FileType { pdf, epub, txt };

template <>
struct RawValues<V2FileType> {
  static constexpr std::array<RawValue<V2FileType>, 3> table{{
      {V2FileType::pdf, "pdf"},
      {V2FileType::epub, "epub"},
      {V2FileType::txt, "txt"},
  }};
};

}  // namespace dravin
