#include "core/language/CapturedText.h"

#include <unicode/uchar.h>

#include "core/text/Graphemes.h"

namespace dravin {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

constexpr Range kSingleCharacterScripts[] = {
    {0x4E00, 0x9FFF},  // CJK unified ideographs
    {0x3400, 0x4DBF},  // CJK extension A
    {0xF900, 0xFAFF},  // CJK compatibility ideographs
    {0x3040, 0x30FF},  // hiragana and katakana
};

// Characters that count as letters besides the Unicode letters: the ASCII
// hyphen, the apostrophe in each of its spellings (ASCII, the typographic
// right quote, the modifier letter) and the plain space, which join words.
constexpr char32_t kLetterLike[] = {U'-', U'\'', U'\u2019', U'\u02BC', U' '};

// A character is a letter when its first code point is Alphabetic, so
// ideographs, kana and Hangul count.
bool isLetterLike(const QString& character) {
  const char32_t first = QStringView(character).toUcs4().value(0);
  if (u_hasBinaryProperty(static_cast<UChar32>(first), UCHAR_ALPHABETIC)) return true;
  if (character.size() != 1) return false;  // "-" with a combining mark is no hyphen
  for (char32_t l : kLetterLike) {
    if (first == l) return true;
  }
  return false;
}

}  // namespace

bool CapturedText::looksLikeLink(const QString& text) {
  if (text.contains(QLatin1String("://"))) return true;
  if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) return true;
  if (text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return true;
  if (text.contains(QLatin1Char(' '))) return false;
  return text.contains(QLatin1Char('/'));
}

bool CapturedText::isSingleCharacterScript(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t cp = text.at(i).unicode();
    if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(static_cast<char16_t>(cp), text.at(++i).unicode());
    }
    for (const Range& r : kSingleCharacterScripts) {
      if (cp >= r.first && cp <= r.last) return true;
    }
  }
  return false;
}

std::optional<CapturedText::Refusal> CapturedText::refusal(const QString& text, bool allowsSingleCharacterWords) {
  const QString trimmed = text.trimmed();
  if (looksLikeLink(trimmed)) return Refusal::Link;
  const int shortest =
      allowsSingleCharacterWords || isSingleCharacterScript(trimmed) ? kShortestSingleCharacter : kShortest;
  const qsizetype count = Graphemes::count(trimmed);
  if (count < shortest) return Refusal::TooShort;
  if (count > kLongest) return Refusal::TooLong;
  qsizetype letters = 0;
  for (const QString& character : Graphemes::split(trimmed)) {
    if (isLetterLike(character)) ++letters;
  }
  if (static_cast<double>(letters) / static_cast<double>(count) >= kLeastLetterShare) return std::nullopt;
  return Refusal::TooFewLetters;
}

}  // namespace dravin
