#pragma once

#include <QString>

#include "core/notebook/RawEnum.h"

namespace dravin {

// The class of a selected text, decided by its length, its last character
// and its spaces. Saving keeps sentences apart from words and expressions.
enum class Kind { word, phrase, sentence, tooLong };

template <>
struct RawValues<Kind> {
  static constexpr std::array<RawValue<Kind>, 4> table{{
      {Kind::word, "word"},
      {Kind::phrase, "phrase"},
      {Kind::sentence, "sentence"},
      {Kind::tooLong, "tooLong"},
  }};
};

// The kind of `text` exactly as given (nothing is trimmed first). Lengths are
// counted in user-perceived characters.
Kind kindOf(const QString& text);

}  // namespace dravin
