/*
 * Checks the rules that decide whether a captured text can be a word to look up. The tables cover
 * the link test, the refusal reasons with their order and limits, and the scripts in which a
 * single character is a word. The link and script tests are called on their own as well as through
 * refusal(), whose results depend on the same distinctions.
 */
#include "core/language/CapturedText.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

using Refusal = CapturedText::Refusal;

TEST(CapturedText, LinksAreToldFromWords) {
  const struct {
    const char* text;
    bool link;
  } cases[] = {
      {"https://example.com", true},
      {"see https://example.com for more", true},  // "://" anywhere
      {"WWW.Example.com", true},
      {"MailTo:someone@example.com", true},
      {"km/h", true},                  // a slash token
      {"and/or", true},
      {"km/h or mph", false},         // the same token beside a space
      {"/usr/share", true},
      {"word", false},
      {"to\tand/or", true},            // only the plain space counts as one
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CapturedText::looksLikeLink(QString::fromUtf8(c.text)), c.link) << c.text;
}

// The checks run in order: link, length, then the share of letter-like characters. 4 of 5 passes
// and 3 of 4 does not, so the limit lies above 0.75 and no higher than 0.8. Apostrophes, ASCII
// hyphens and plain spaces count as letter-like; digits, line breaks and em dashes do not. That is
// why "ab-12" scores 3 of 5 and "1 letter" 7 of 8.
TEST(CapturedText, RefusesWhatCannotBeAWord) {
  // 40 and 41 lie on either side of the length limit.
  const QString forty(40, QLatin1Char('a'));
  const QString fortyOne(41, QLatin1Char('a'));
  const struct {
    QString text;
    // When true, one character of any script is long enough, but it must still pass the letter
    // check, which "?" does not.
    bool singleCharacters;
    // No value means that the text is accepted.
    std::optional<Refusal> refusal;
    const char* why;
  } cases[] = {
      {QStringLiteral("a sentence with https://x.y inside"), false, Refusal::Link, "a link inside a sentence"},
      {QStringLiteral("km/h"), false, Refusal::Link, "a slash token"},
      {QStringLiteral("https://") + fortyOne, false, Refusal::Link, "the link test comes before the length"},
      {QStringLiteral("   \n\t "), false, Refusal::TooShort, "blank"},
      {QString(), true, Refusal::TooShort, "empty, even where single characters are words"},
      {QStringLiteral("a"), false, Refusal::TooShort, "one Latin letter"},
      {QStringLiteral("学"), false, std::nullopt, "a single ideograph is a word by itself"},
      {QStringLiteral("の"), false, std::nullopt, "a single kana too"},
      {QStringLiteral("한"), false, Refusal::TooShort, "Hangul lies outside the single-character scripts"},
      {QStringLiteral("a"), true, std::nullopt, "any one letter where single characters are allowed"},
      {QStringLiteral("?"), true, Refusal::TooFewLetters, "one punctuation mark"},
      {QStringLiteral("  ") + forty + QStringLiteral("  "), false, std::nullopt, "surrounding spaces do not count"},
      {fortyOne, false, Refusal::TooLong, "41 characters"},
      {QStringLiteral("don't"), false, std::nullopt, "ASCII apostrophe"},
      {QStringLiteral("well-known"), false, std::nullopt, "ASCII hyphen"},
      {QStringLiteral("ice cream"), false, std::nullopt, "two words"},
      {QStringLiteral("1 letter"), false, std::nullopt, "7 of 8 letter-like"},
      {QStringLiteral("2024"), false, Refusal::TooFewLetters, "digits alone"},
      {QStringLiteral("ab-12"), false, Refusal::TooFewLetters, "3 of 5, 0.6"},
      {QStringLiteral("ab-1"), false, Refusal::TooFewLetters, "3 of 4, 0.75"},
      {QString::fromUtf8("don\u2019t"), false, std::nullopt, "typographic apostrophe"},
      // an apostrophe is one, however it is typed: the typographic quote and
      // the modifier letter join words as the ASCII one does
      {QString::fromUtf8("d\u2019un"), false, std::nullopt, "elided French with the typographic apostrophe"},
      {QString::fromUtf8("d\u02BCun"), false, std::nullopt, "elided French with the modifier letter apostrophe"},
      {QString::fromUtf8("a\u2019b\u2019c"), false, std::nullopt, "typographic apostrophes join letters"},
      {QString::fromUtf8("a\u201Cb\u201Dc"), false, Refusal::TooFewLetters, "3 of 5: quotation marks are no apostrophes"},
      {QString::fromUtf8("ab\u2014cd"), false, std::nullopt, "an em dash, 4 of 5"},
      {QString::fromUtf8("a\u2014\u2014b"), false, Refusal::TooFewLetters, "em dashes are not hyphens"},
      {QStringLiteral("ab\ncd"), false, std::nullopt, "a line break is one character of five"},
      {QStringLiteral("a\n\nb"), false, Refusal::TooFewLetters, "two line breaks in four"},
      {QString::fromUtf8("cafe\u0301s"), false, std::nullopt, "an accent joins its letter"},
      {QString::fromUtf8("\U0001F600\U0001F600\U0001F600"), false, Refusal::TooFewLetters, "emoji"},
      {QString::fromUtf8("사과"), false, std::nullopt, "Hangul counts as letters"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CapturedText::refusal(c.text, c.singleCharacters), c.refusal) << c.why;
  }
}

TEST(CapturedText, LengthsCountWhatTheReaderSeesAsCharacters) {
  // 40 family emoji of several code points each are 40 characters, not 280.
  QString emoji;
  // Each emoji takes 2 + 1 + 2 + 1 + 2 = 8 UTF-16 units, so the string holds 320 units but 40
  // visible characters.
  for (int i = 0; i < 40; ++i) emoji += QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  // Only TooLong is ruled out here, because emoji do not count as letters and may be refused for
  // that.
  EXPECT_NE(CapturedText::refusal(emoji, false), Refusal::TooLong);
  // left(8) takes exactly one whole emoji, which makes 41. A shorter cut would split the joined
  // sequence.
  EXPECT_EQ(CapturedText::refusal(emoji + emoji.left(8), false), Refusal::TooLong);
}

// One fitting character is enough, as "abc学" shows. Hangul is outside the set, and so is the
// ideograph at U+20000, although those at U+3400 and U+F900 are inside.
TEST(CapturedText, SingleCharacterScripts) {
  const struct {
    const char* text;
    bool inScripts;
  } cases[] = {
      {"学", true},   {"\u3400", true}, {"\uF900", true}, {"ひらがな", true}, {"カタカナ", true},
      {"abc学", true}, {"한국어", false}, {"abc", false},   {"", false},        {"\U00020000", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CapturedText::isSingleCharacterScript(QString::fromUtf8(c.text)), c.inScripts) << c.text;
  }
}

}  // namespace
}  // namespace dravin
