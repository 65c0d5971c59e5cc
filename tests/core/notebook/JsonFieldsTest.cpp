/*
 * Pins down which JSON values JsonFields accepts for whole numbers and identifiers. A reader is
 * built on one object, a typed read returns a value, and ok() or error() then tells whether that
 * value may be used. integerOf() wraps these steps so that a refusal shows as nullopt. The
 * identifier test runs a table of near misses through both the required and the optional read.
 */
#include "core/notebook/JsonFields.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace dravin {
namespace {

JsonFields fieldsOf(const char* json) { return JsonFields(QJsonDocument::fromJson(QByteArray(json)).object()); }

// The value `key` reads as, within the range of T, or nothing when it is refused.
template <class T>
std::optional<T> integerOf(const char* json) {
  JsonFields fields = fieldsOf(json);
  // The read comes before ok(), since a refusal is known only once the value has been looked at;
  // the value returned then is dropped.
  const T value = fields.integer<T>("n");
  if (!fields.ok()) return std::nullopt;
  return value;
}

TEST(JsonFields, IntegersOutsideTheirFieldsRangeAreRefused) {
  EXPECT_EQ(integerOf<int>(R"({"n":2147483647})"), 2147483647);
  EXPECT_EQ(integerOf<int>(R"({"n":-2147483648})"), std::numeric_limits<int>::min());
  EXPECT_EQ(integerOf<int>(R"({"n":2147483648})"), std::nullopt);
  EXPECT_EQ(integerOf<int>(R"({"n":-2147483649})"), std::nullopt);
  // This is 2^32 + 1, which would turn into 1 if it were cut to 32 bits before the range check.
  EXPECT_EQ(integerOf<int>(R"({"n":4294967297})"), std::nullopt);

  EXPECT_EQ(integerOf<std::uint8_t>(R"({"n":255})"), 255);
  EXPECT_EQ(integerOf<std::uint8_t>(R"({"n":256})"), std::nullopt);
  EXPECT_EQ(integerOf<std::uint8_t>(R"({"n":-1})"), std::nullopt);
  EXPECT_EQ(integerOf<unsigned>(R"({"n":-1})"), std::nullopt) << "no negative number wraps into an unsigned field";
  EXPECT_EQ(integerOf<unsigned>(R"({"n":4294967295})"), 4294967295u);
  // A 64-bit unsigned field takes the whole numbers a JSON number holds exactly.
  EXPECT_EQ(integerOf<quint64>(R"({"n":0})"), 0u);
  EXPECT_EQ(integerOf<quint64>(R"({"n":9007199254740992})"), quint64(9007199254740992));
  // This is 2^53 + 2, the next double after 2^53; 2^53 + 1 has no double of its own.
  EXPECT_EQ(integerOf<quint64>(R"({"n":9007199254740994})"), std::nullopt);
  EXPECT_EQ(integerOf<quint64>(R"({"n":-1})"), std::nullopt);

  // A JSON number is an exact whole number up to 2^53 only.
  EXPECT_EQ(integerOf<qint64>(R"({"n":9007199254740992})"), qint64(9007199254740992));
  EXPECT_EQ(integerOf<qint64>(R"({"n":-9007199254740992})"), -qint64(9007199254740992));
  EXPECT_EQ(integerOf<qint64>(R"({"n":9007199254740994})"), std::nullopt);
  // This is 2^63, one more than the largest qint64. Converting a double that lies outside the
  // target type is undefined in C++, so this and 1e300 must be refused before any conversion.
  EXPECT_EQ(integerOf<qint64>(R"({"n":9223372036854775808})"), std::nullopt);
  EXPECT_EQ(integerOf<qint64>(R"({"n":1e300})"), std::nullopt);
  EXPECT_EQ(integerOf<qint64>(R"({"n":1.5})"), std::nullopt);
  EXPECT_EQ(integerOf<qint64>(R"({"n":"1"})"), std::nullopt);

  JsonFields ranged = fieldsOf(R"({"n":8})");
  // Here the call's own bounds refuse the 8, which would fit an int; the result is ignored because
  // the error text is what counts.
  ranged.integer("n", 0, 7);
  EXPECT_EQ(ranged.error(), QStringLiteral("\"n\" is out of range"));
}

// QUuid::fromString accepts an id in braces, so the strictness asked for here has to come from
// JsonFields itself.
TEST(JsonFields, AnIdentifierIsExactlyAUuid) {
  struct Case {
    const char* name;
    QString text;
    bool reads;
  };
  const QString id = QStringLiteral("6f1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f01");
  const Case cases[] = {
      {"lower case", id, true},
      {"upper case", id.toUpper(), true},
      {"text after it", id + QStringLiteral("x"), false},
      {"a second id after it", id + QLatin1Char('-') + id, false},
      {"a line break after it", id + QLatin1Char('\n'), false},
      {"a NUL after it", id + QChar(0), false},
      {"a space before it", QLatin1Char(' ') + id, false},
      {"braces", QLatin1Char('{') + id + QLatin1Char('}'), false},
      {"without hyphens", QString(id).remove(QLatin1Char('-')), false},
      {"a hyphen moved", QStringLiteral("6f1c7c6e2-f53-4d0b-9c59-0c6c0b3f9f01"), false},
      {"a letter that is not hexadecimal", QStringLiteral("6f1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f0g"), false},
      {"one digit short", id.chopped(1), false},
      {"the nil id", QStringLiteral("00000000-0000-0000-0000-000000000000"), false},
  };
  for (const auto& c : cases) {
    QJsonObject object{{QStringLiteral("id"), c.text}};
    // Each read gets a fresh reader, so a refusal in the required read cannot colour ok() for the
    // optional one.
    JsonFields required(object);
    const QUuid read = required.uuid("id");
    EXPECT_EQ(required.ok(), c.reads) << c.name;
    if (c.reads) {
      EXPECT_EQ(read, QUuid::fromString(id)) << c.name;
    }
    JsonFields optional(object);
    // A malformed id is an error for the optional read too: it must not pass as an absent one.
    EXPECT_EQ(optional.optionalUuid("id").has_value(), c.reads) << c.name;
    EXPECT_EQ(optional.ok(), c.reads) << c.name;
  }
}

}  // namespace
}  // namespace dravin
