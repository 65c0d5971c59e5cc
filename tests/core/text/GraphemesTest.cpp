/*
 * Checks how text is counted and cut by grapheme clusters, the characters a reader perceives. One
 * table pins the counts, then a single string goes through splitting, taking a prefix, dropping
 * from the end and reading the last cluster. The expected numbers are clusters and not UTF-16
 * units.
 */
#include "core/text/Graphemes.h"

#include <gtest/gtest.h>

#include "support/PrintTo.h"

namespace dravin {
namespace {

TEST(Graphemes, CountsUserPerceivedCharacters) {
  struct Case {
    const char* name;
    QString text;
    qsizetype count;
  };
  const Case cases[] = {
      {"empty", QString(), 0},
      {"plain letters", QStringLiteral("abc"), 3},
      {"CR LF is one", QStringLiteral("a\r\nb"), 3},
      {"LF CR is two", QStringLiteral("a\n\rb"), 4},
      {"precomposed accent", QStringLiteral("caf\u00E9"), 4},
      {"combining accent", QStringLiteral("cafe\u0301"), 4},
      {"emoji with a skin tone", QStringLiteral("\U0001F44D\U0001F3FD!"), 2},
      {"Hangul syllables", QStringLiteral("\uD55C\uAE00"), 2},
      {"family joined by ZWJ", QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(Graphemes::count(c.text), c.count) << c.name;
}

TEST(Graphemes, CutsAtClusterBoundaries) {
  // Three clusters in seven UTF-16 units: e with its accent (2), the thumb with its skin tone (4)
  // and x (1), so a cut made by units would break one apart.
  const QString text = QStringLiteral("e\u0301\U0001F44D\U0001F3FDx");
  EXPECT_EQ(Graphemes::split(text),
            (QStringList{QStringLiteral("e\u0301"), QStringLiteral("\U0001F44D\U0001F3FD"), QStringLiteral("x")}));
  EXPECT_EQ(Graphemes::prefix(text, 2), QStringLiteral("e\u0301\U0001F44D\U0001F3FD"));
  // A number past the end gives the whole text instead of failing.
  EXPECT_EQ(Graphemes::prefix(text, 9), text);
  EXPECT_EQ(Graphemes::prefix(text, 0), QString());
  EXPECT_EQ(Graphemes::dropLast(text, 2), QStringLiteral("e\u0301"));
  EXPECT_EQ(Graphemes::dropLast(text, 3), QString());
  EXPECT_EQ(Graphemes::last(text), QStringLiteral("x"));
  EXPECT_EQ(Graphemes::last(QStringLiteral("ae\u0301")), QStringLiteral("e\u0301"));
}

}  // namespace
}  // namespace dravin
