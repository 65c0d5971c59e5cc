#pragma once

#include <QString>

#include <optional>

namespace dravin {

// The rules that decide, before anything is stored, whether a captured or
// typed text can become a notebook word: not a link, not too short or too
// long, and mostly letters. Lengths count user-perceived characters.
class CapturedText {
 public:
  enum class Refusal { TooShort, TooLong, Link, TooFewLetters };

  static constexpr int kLongest = 40;
  static constexpr int kShortest = 2;
  static constexpr int kShortestSingleCharacter = 1;
  static constexpr double kLeastLetterShare = 0.8;  // inclusive

  // Whether the text, as it stands (untrimmed), is a web address, a mail
  // link or a path rather than a word.
  static bool looksLikeLink(const QString& text);
  // Why the text cannot be saved, or nothing when it can. The text is
  // trimmed here. `allowsSingleCharacterWords` is true for learning
  // languages whose single characters are words (Chinese, Japanese,
  // Cantonese).
  static std::optional<Refusal> refusal(const QString& text, bool allowsSingleCharacterWords);
  // Whether any code point lies in the scripts whose single characters are
  // words: CJK ideographs (with extension A and the compatibility block),
  // hiragana and katakana.
  static bool isSingleCharacterScript(const QString& text);
};

}  // namespace dravin
