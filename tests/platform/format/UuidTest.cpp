/*
 * Runs readUuid over a table of texts and checks which of them it accepts. The accepted ones are
 * the bare 36 characters in either case and the nil identifier; anything before, after or around
 * them, or a digit outside ASCII, gives no value.
 */
#include "platform/format/Uuid.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

TEST(Uuid, ReadsExactlyThirtySixCharactersOfOneIdentifier) {
  const QString id = QStringLiteral("6f1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f01");
  struct Case {
    const char* name;
    QString text;
    bool reads;
  };
  const Case cases[] = {
      {"lower case", id, true},
      {"upper case", id.toUpper(), true},
      {"the nil identifier", QStringLiteral("00000000-0000-0000-0000-000000000000"), true},
      {"text after it", id + QStringLiteral("abc"), false},
      {"another identifier after it", id + id, false},
      {"a line break after it", id + QLatin1Char('\n'), false},
      {"braces", QLatin1Char('{') + id + QLatin1Char('}'), false},
      {"a space before it", QLatin1Char(' ') + id, false},
      {"no hyphens", QString(id).remove(QLatin1Char('-')), false},
      {"a full-width digit", QString(id).replace(0, 1, QChar(0xFF16)), false},
      {"empty", QString(), false},
  };
  for (const auto& c : cases) {
    const auto read = readUuid(c.text);
    EXPECT_EQ(read.has_value(), c.reads) << c.name;
    // Upper case must give the same value as lower case, as QUuid compares values and not text.
    // The nil identifier is left out because it is a different value from id.
    if (read && c.text != QStringLiteral("00000000-0000-0000-0000-000000000000")) {
      EXPECT_EQ(*read, QUuid::fromString(id)) << c.name;
    }
  }
}

}  // namespace
}  // namespace dravin
