#pragma once

#include <QString>

#include "core/notebook/RawEnum.h"

namespace dravin {

// The class of a selected text, decided by its length, its last character
// and its spaces. Saving keeps sentences apart from words and expressions.
enum class Kind { Word, Phrase, Sentence, TooLong };

template <>
struct RawValues<Kind> {
  static constexpr std::array<RawValue<Kind>, 4> table{{
      {Kind::Word, "word"},
      {Kind::Phrase, "phrase"},
      {Kind::Sentence, "sentence"},
      {Kind::TooLong, "tooLong"},
  }};
};

// The kind of `text` exactly as given (nothing is trimmed first). Lengths are
// counted in user-perceived characters.
Kind kindOf(const QString& text);

}  // namespace dravin
