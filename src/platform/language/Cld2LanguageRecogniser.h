#pragma once

#include <QStringList>

#include <array>
#include <cstdint>

#include <unicode/uniset.h>
#include <unicode/uscript.h>

#include "platform/language/LanguageRecogniser.h"
#include "platform/language/SpellingDictionaries.h"

namespace dravin {

// The recogniser over CLD2 (libcld2 with its built-in tables, which measure
// better on real text than the larger ones of libcld2_full).
//
// Unconstrained, CLD2 reads the text as it is and its top language is the
// answer; the probability is that language's share of the text, halved when
// CLD2 itself calls the answer unreliable, so an unsure answer never passes
// a confident threshold. A text CLD2 finds nothing in, but which has
// letters, is answered with the most common language of its main script
// (Cyrillic: Russian), with probability 0.
//
// A text of Han characters without kana is Chinese, not Japanese. Short
// Chinese texts often look like either script to CLD2: an answer in one
// script for a text whose characters belong only to the other is turned to
// the other. Which characters belong to one script only is read from ICU's
// conversions between them once, when the recogniser is made (a few
// milliseconds).
//
// CLD2 tells close relatives apart only unreliably: the languages of each of
// its close sets (Danish and Norwegian, Indonesian and Malay, ...) and the
// two Chinese scripts count as confused.
//
// Constrained to a few languages (CLD2 has no such mode), a language whose
// script does not occur in the text is ruled out first: Hangul is Korean
// only, kana Japanese only, Han Chinese or Japanese, and every other language
// needs letters of a script CLD2 reads it in (Latin, Cyrillic, Arabic, Thai
// and the rest each count apart). When one language is left it is the
// answer, with probability 1. Otherwise each language left is weighed on
// evidence that tells them apart: CLD2 reads the text once, without hints,
// and a language's share of that reading is its evidence. When every
// language left has a Hunspell dictionary, a quarter of the evidence is
// that share and three quarters the share of the text's words (the first
// eight) that the language's dictionary accepts and another's does not: for
// one or two words a spelling dictionary knows far more than CLD2, and a
// word every dictionary accepts ("total", "Desktop") tells nothing; a
// hyphenated word is weighed by its parts ("Word-dokument"), and by the
// whole only when no part speaks. The answer is the language with the
// largest weight times evidence, its probability that product's share of
// the sum. When the words spoke for none of the languages more than for
// another, the answer says so (`wordsTie`).
class Cld2LanguageRecogniser : public LanguageRecogniser {
 public:
  // Over the spelling dictionaries it is given, which outlive it.
  explicit Cld2LanguageRecogniser(const SpellingDictionaries& dictionaries);

  std::optional<Hypothesis> dominantLanguage(const QString& text) const override;
  std::optional<Hypothesis> dominantLanguage(const QString& text, const std::vector<Hint>& allowed) const override;
  bool holdsWords(const QString& text, const QString& language, double share) const override;
  bool fits(const QString& text, const QString& language) const override;
  bool confuses(const QString& language, const QString& other) const override;

 private:
  struct Census;
  Census censusOf(const QString& text) const;
  // Whether a Chinese text holds characters of one script (traditional or
  // simplified) and none that only the other script writes.
  bool writtenOnlyIn(const QString& text, bool traditional) const;

  const SpellingDictionaries& dictionaries_;
  // CLD2's script for each of ICU's (ULScript numbers).
  std::array<std::uint8_t, USCRIPT_CODE_LIMIT> scripts_{};
  // The characters that ICU's conversions between the two Chinese scripts
  // (Hans-Hant, Hant-Hans) change: those of one script only.
  icu::UnicodeSet simplifiedOnly_;
  icu::UnicodeSet traditionalOnly_;
};

}  // namespace dravin
