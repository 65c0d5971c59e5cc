#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin {

// The type of a document a reading was made from.
enum class FileType { Pdf, Epub, Txt };

template <>
struct RawValues<FileType> {
  static constexpr std::array<RawValue<FileType>, 3> table{{
      {FileType::Pdf, "pdf"},
      {FileType::Epub, "epub"},
      {FileType::Txt, "txt"},
  }};
};

}  // namespace dravin
