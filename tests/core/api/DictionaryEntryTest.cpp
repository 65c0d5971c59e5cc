/*
 * Parses JSON with DictionaryEntry::fromJson and checks what becomes an entry and what is refused
 * with a reason. Documents written by hand cover missing, null and mistyped members, and a round
 * trip through toJson shows that no member is lost. The limits are tested on both sides of the
 * edge, by placing one value at a time in the smallest valid entry, so a refusal can be put down
 * to that value.
 */
#include "core/api/DictionaryEntry.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace dravin {
namespace {

// Text that is not JSON gives a null document and is refused like any other, so a slip of the pen
// in a test's JSON can pass for the refusal the test expects.
std::optional<DictionaryEntry> decode(const char* json, QString* why = nullptr) {
  QString reason;
  auto entry = DictionaryEntry::fromJson(QJsonDocument::fromJson(QByteArray(json)), reason);
  if (why) *why = reason;
  return entry;
}

// Holds just the six required members. The limit tests build on it, so it has to stay valid.
constexpr const char* kMinimal =
    R"({"lemma":"run","pos":"v.","meaning":"달리다","example":"I run.","synonyms":[],"wordFamily":[]})";

TEST(DictionaryEntry, RequiredMembersMustBePresentAndNotNull) {
  ASSERT_TRUE(decode(kMinimal));
  // Each row breaks one rule and is otherwise complete. The one with "forms" shows that an
  // optional member may be left out but not have the wrong type, and the last row is valid JSON
  // that is not an object.
  const char* broken[] = {
      R"({"pos":"v.","meaning":"m","example":"e","synonyms":[],"wordFamily":[]})",
      R"({"lemma":null,"pos":"v.","meaning":"m","example":"e","synonyms":[],"wordFamily":[]})",
      R"({"lemma":"a","pos":"v.","meaning":"m","example":"e","wordFamily":[]})",
      R"({"lemma":"a","pos":"v.","meaning":"m","example":"e","synonyms":null,"wordFamily":[]})",
      R"({"lemma":"a","pos":"v.","meaning":"m","example":"e","synonyms":[]})",
      R"({"lemma":3,"pos":"v.","meaning":"m","example":"e","synonyms":[],"wordFamily":[]})",
      R"({"lemma":"a","pos":"v.","meaning":"m","example":"e","synonyms":["x",1],"wordFamily":[]})",
      R"({"lemma":"a","pos":"v.","meaning":"m","example":"e","synonyms":[],"wordFamily":[],"forms":"x"})",
      R"(["lemma"])",
  };
  for (const char* json : broken) {
    QString why;
    EXPECT_FALSE(decode(json, &why)) << json;
    // A refusal without a reason would leave the caller nothing to report.
    EXPECT_FALSE(why.isEmpty()) << json;
  }
}

TEST(DictionaryEntry, OptionalMembersMayBeMissingOrNull) {
  const auto entry = decode(
      R"({"lemma":"run","pos":"v.","meaning":"","example":"","synonyms":["sprint"],"wordFamily":["runner"],
          "forms":null,"gender":null,"collocations":["run fast","run late"],"collocationMeanings":["빨리"],
          "unknownMember":{"a":1}})");
  ASSERT_TRUE(entry);
  // Required means present, not filled: an empty text is accepted and kept.
  EXPECT_EQ(entry->meaning, QString(""));
  EXPECT_FALSE(entry->forms);
  EXPECT_FALSE(entry->gender);
  // Missing altogether, where forms and gender above are null. Both read as no value.
  EXPECT_FALSE(entry->pronunciation);
  EXPECT_EQ(entry->collocations, (QStringList{"run fast", "run late"}));
  EXPECT_EQ(entry->collocationMeanings, QStringList{"빨리"});  // lengths are not compared
}

TEST(DictionaryEntry, EncodesBackToTheSameForm) {
  const auto entry = decode(
      R"({"lemma":"Haus","pos":"n.","meaning":"house","example":"Das Haus.","exampleTranslation":"The house.",
          "pronunciation":"haʊ̯s","gender":"das","forms":["Häuser"],"synonyms":["Gebäude"],"wordFamily":["Haushalt"],
          "wordFamilyMeanings":["household"],"collocations":[],"collocationMeanings":[],"breakdown":"Haus",
          "similar":["Heim"],"similarNuances":["home"]})");
  ASSERT_TRUE(entry);
  QString why;
  // Compares optionals, so a refusal while reading back fails the test as well.
  EXPECT_EQ(DictionaryEntry::fromJson(QJsonDocument(entry->toJson()), why), entry);

  const QJsonObject minimal = decode(kMinimal)->toJson();
  // Members without a value are left out, not written as null. QJsonObject returns its keys
  // sorted, hence the alphabetical order.
  EXPECT_EQ(minimal.keys(), (QStringList{"example", "lemma", "meaning", "pos", "synonyms", "wordFamily"}));
}

// An entry with every member, `name` holding `value`.
QJsonObject entryWith(const char* name, const QJsonValue& value) {
  QJsonObject object = QJsonDocument::fromJson(QByteArray(kMinimal)).object();
  // Replaces a member that is already there, such as "lemma", and adds one that is not, such as
  // "gender".
  object.insert(QLatin1String(name), value);
  return object;
}

QString repeated(const QString& character, qsizetype count) { return character.repeated(count); }

TEST(DictionaryEntry, EachTextIsRefusedPastItsFieldsLimitInCharacters) {
  using Limits = DictionaryEntry::Limits;
  struct Case {
    const char* field;
    qsizetype limit;
  };
  const Case cases[] = {
      {"lemma", Limits::kTerm},           {"pos", Limits::kLabel},
      {"meaning", Limits::kExplanation},  {"example", Limits::kSentence},
      {"exampleTranslation", Limits::kExplanation}, {"pronunciation", Limits::kPronunciation},
      {"gender", Limits::kLabel},         {"breakdown", Limits::kExplanation},
  };
  // Pins the numbers themselves. The loop below takes its lengths from the constants and would go
  // along with any change to them.
  EXPECT_EQ(Limits::kTerm, 400);
  EXPECT_EQ(Limits::kSentence, 400);
  EXPECT_EQ(Limits::kExplanation, 1000);
  for (const auto& c : cases) {
    QString why;
    EXPECT_TRUE(DictionaryEntry::fromJson(entryWith(c.field, repeated(QStringLiteral("a"), c.limit)), why)) << c.field;
    // "e" with a combining acute accent: two UTF-16 units, one character.
    EXPECT_TRUE(DictionaryEntry::fromJson(entryWith(c.field, repeated(QStringLiteral("e\u0301"), c.limit)), why))
        << c.field << " counts characters, not code units";
    // One character more is too many: 401 for a lemma.
    EXPECT_FALSE(DictionaryEntry::fromJson(entryWith(c.field, repeated(QStringLiteral("a"), c.limit + 1)), why)) << c.field;
    // The reason has to name the member, so that the refusal can be traced to it.
    EXPECT_TRUE(why.contains(QLatin1String(c.field))) << why.toStdString();
  }
}

TEST(DictionaryEntry, EachListIsRefusedPastItsEntryCountOrEntryLimit) {
  using Limits = DictionaryEntry::Limits;
  struct Case {
    const char* field;
    qsizetype limit;
  };
  const Case cases[] = {
      {"forms", Limits::kTerm},
      {"synonyms", Limits::kTerm},
      {"wordFamily", Limits::kTerm},
      {"wordFamilyMeanings", Limits::kExplanation},
      {"collocations", Limits::kTerm},
      {"collocationMeanings", Limits::kExplanation},
      {"similar", Limits::kTerm},
      {"similarNuances", Limits::kExplanation},
  };
  // Builds a list of equal entries, which shows as well that repeated entries are not refused.
  auto list = [](qsizetype count, const QString& entry) {
    QJsonArray out;
    for (qsizetype i = 0; i < count; ++i) out.append(entry);
    return out;
  };
  for (const auto& c : cases) {
    QString why;
    // Short entries, so that the number of them is the only limit in reach: kEntries pass and one
    // more does not.
    EXPECT_TRUE(DictionaryEntry::fromJson(entryWith(c.field, list(Limits::kEntries, QStringLiteral("x"))), why)) << c.field;
    EXPECT_FALSE(DictionaryEntry::fromJson(entryWith(c.field, list(Limits::kEntries + 1, QStringLiteral("x"))), why))
        << c.field;
    // The length limit holds for each entry and not for their sum: two terms of 400 characters,
    // 800 together, are accepted.
    EXPECT_TRUE(DictionaryEntry::fromJson(entryWith(c.field, list(2, repeated(QStringLiteral("a"), c.limit))), why))
        << c.field;
    EXPECT_FALSE(DictionaryEntry::fromJson(entryWith(c.field, list(2, repeated(QStringLiteral("a"), c.limit + 1))), why))
        << c.field;
    // Looks at the reason left by the last refusal, the one for an entry that is too long.
    EXPECT_TRUE(why.contains(QLatin1String(c.field))) << why.toStdString();
  }
}

}  // namespace
}  // namespace dravin
