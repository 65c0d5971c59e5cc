/*
 * Runs visibleText over a table of inputs to check that invisible characters go, the ends are
 * trimmed and a text with nothing left becomes no value.
 */
#include "core/text/VisibleText.h"

#include <gtest/gtest.h>

#include "support/PrintTo.h"

namespace dravin {
namespace {

TEST(VisibleText, DropsInvisibleCharactersAndTrims) {
  struct Case {
    const char* name;
    std::optional<QString> in;
    std::optional<QString> out;
  };
  const Case cases[] = {
      {"none stays none", std::nullopt, std::nullopt},
      {"trimmed", QStringLiteral("  word\n"), QStringLiteral("word")},
      {"U+FFFC between words with spaces", QStringLiteral("one \uFFFC\t two"), QStringLiteral("one two")},
      {"U+FFFC without spaces", QStringLiteral("one\uFFFCtwo"), QStringLiteral("one two")},
      {"zero-width characters go", QStringLiteral("wo\u200Brd\u2060\uFEFF"), QStringLiteral("word")},
      {"only zero-width and spaces", QStringLiteral(" \u200B \u2060\uFEFF "), std::nullopt},
      {"empty", QString(), std::nullopt},
  };
  // Comparing optionals tells no value from an empty string, so returning an empty string for
  // blank input would fail.
  for (const Case& c : cases) EXPECT_EQ(visibleText(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace dravin
