#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin {

// The type of a document a reading was made from.
enum class FileType { pdf, epub, txt };

template <>
struct RawValues<FileType> {
  static constexpr std::array<RawValue<FileType>, 3> table{{
      {FileType::pdf, "pdf"},
      {FileType::epub, "epub"},
      {FileType::txt, "txt"},
  }};
};

}  // namespace dravin
