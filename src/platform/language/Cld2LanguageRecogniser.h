#pragma once

#include "platform/language/LanguageRecogniser.h"

namespace dravin {

// The recogniser over CLD2 (libcld2 with its full tables).
//
// Unconstrained, CLD2 reads the text as it is and its top language is the
// answer; the probability is that language's share of the text, halved when
// CLD2 itself calls the answer unreliable, so an unsure answer never passes
// a confident threshold.
//
// Constrained to a few languages (CLD2 has no such mode), each allowed
// language is weighed on its own: CLD2 reads the text once more with that
// language as its hint, and the language's evidence is its share of the
// text times CLD2's score for it in that reading (nothing when the text
// resists the hint and CLD2 names another language). A language whose script
// does not occur in the text is ruled out first: Hangul is Korean only, kana
// Japanese only, Han Chinese or Japanese, and every other language needs
// letters outside those three scripts; when one language is left it is the
// answer, with probability 1. Otherwise the answer is the language with the
// largest weight times evidence, its probability that product's share of
// the sum over the languages left.
class Cld2LanguageRecogniser : public LanguageRecogniser {
 public:
  std::optional<Hypothesis> dominantLanguage(const QString& text) const override;
  std::optional<Hypothesis> dominantLanguage(const QString& text, const std::vector<Hint>& allowed) const override;
};

}  // namespace dravin
