/*
 * Fixes the rules by which kindOf() sorts a text into word, phrase, sentence or too long, and the
 * raw texts under which the kinds are stored. The first test is a table whose rows sit on the
 * borders between the rules, the second takes raw values there and back.
 */
#include "core/notebook/Kind.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

struct KindCase {
  const char* name;
  QString text;
  Kind kind;
};

TEST(Kind, ClassifiesByLengthEndMarkAndSpaces) {
  // Repeated 40 times this is 80 UTF-16 units but 40 characters, so counting units would wrongly
  // give a sentence.
  const QString e = QStringLiteral("e\u0301");  // one character of two code points
  const KindCase cases[] = {
      {"the empty text is a word", QString(), Kind::Word},
      {"one word", QStringLiteral("hello"), Kind::Word},
      {"two words with a space are a phrase", QStringLiteral("ice cream"), Kind::Phrase},
      {"one word with a full stop is a word", QStringLiteral("hello."), Kind::Word},
      {"two words with a full stop are a sentence", QStringLiteral("I see."), Kind::Sentence},
      {"two words with a question mark are a sentence", QStringLiteral("you sure?"), Kind::Sentence},
      {"full-width exclamation mark ends a sentence", QStringLiteral("so good\uFF01"), Kind::Sentence},
      {"two words without an end mark are a phrase", QStringLiteral("I see"), Kind::Phrase},
      {"a spaceless sentence ending in an ideographic full stop is a word",
       QStringLiteral("\u79C1\u306F\u5B66\u751F\u3067\u3059\u3002"), Kind::Word},
      {"a tab makes a phrase", QStringLiteral("a\tb"), Kind::Phrase},
      {"a no-break space makes a phrase", QStringLiteral("a\u00A0b"), Kind::Phrase},
      {"an end mark with only a no-break space is a phrase", QStringLiteral("a\u00A0b."), Kind::Phrase},
      {"a text that begins with a space is never a word", QStringLiteral(" a"), Kind::Phrase},
      {"a line break makes a phrase", QStringLiteral("a\nb"), Kind::Phrase},
      {"40 characters with a space and no end mark are a phrase", QString(39, QLatin1Char('a')) + QLatin1Char(' '),
       Kind::Phrase},
      {"41 characters are a sentence", QString(41, QLatin1Char('a')), Kind::Sentence},
      {"400 characters are a sentence", QString(400, QLatin1Char('a')), Kind::Sentence},
      {"401 characters are too long", QString(401, QLatin1Char('a')), Kind::TooLong},
      {"40 accented letters count as 40 characters", e.repeated(40), Kind::Word},
      {"401 accented letters are too long", e.repeated(401), Kind::TooLong},
      {"an end mark followed by a combining mark is not an end mark", QStringLiteral("I see.\u0301"), Kind::Phrase},
  };
  for (const auto& c : cases) EXPECT_EQ(kindOf(c.text), c.kind) << c.name;
}

TEST(Kind, RawValuesReadBackExactly) {
  for (Kind kind : allCases<Kind>()) EXPECT_EQ(fromRaw<Kind>(raw(kind)), kind);
  EXPECT_EQ(raw(Kind::TooLong), QStringLiteral("tooLong"));
  EXPECT_EQ(fromRaw<Kind>(QStringLiteral("Word")), std::nullopt);
  EXPECT_EQ(fromRaw<Kind>(QStringLiteral("toolong")), std::nullopt);
  // The form with a second argument returns that fallback for an unknown text, where the other
  // form returns nullopt.
  EXPECT_EQ(fromRaw<Kind>(QStringLiteral("idiom"), Kind::Word), Kind::Word);
}

}  // namespace
}  // namespace dravin
