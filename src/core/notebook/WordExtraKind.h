#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin {

// The kinds of the learner's own extras on a word, each extending one of the
// dictionary's lists.
enum class WordExtraKind { synonym, wordFamily, collocation, similar, example };

template <>
struct RawValues<WordExtraKind> {
  static constexpr std::array<RawValue<WordExtraKind>, 5> table{{
      {WordExtraKind::synonym, "synonym"},
      {WordExtraKind::wordFamily, "word_family"},
      {WordExtraKind::collocation, "collocation"},
      {WordExtraKind::similar, "similar"},
      {WordExtraKind::example, "example"},
  }};
};

}  // namespace dravin
