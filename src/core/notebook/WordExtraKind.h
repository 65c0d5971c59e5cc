#pragma once

#include "core/notebook/RawEnum.h"

namespace dravin {

// The kinds of the learner's own extras on a word, each extending one of the
// dictionary's lists.
enum class WordExtraKind { Synonym, WordFamily, Collocation, Similar, Example };

template <>
struct RawValues<WordExtraKind> {
  static constexpr std::array<RawValue<WordExtraKind>, 5> table{{
      {WordExtraKind::Synonym, "synonym"},
      {WordExtraKind::WordFamily, "word_family"},
      {WordExtraKind::Collocation, "collocation"},
      {WordExtraKind::Similar, "similar"},
      {WordExtraKind::Example, "example"},
  }};
};

}  // namespace dravin
