/*
 * Shows that OptionalText keeps absent, empty and filled texts apart, in memory and through a
 * notebook file. The table kGiven pairs ways of assigning a text with the value it must then hold,
 * and expectHolds() compares the two through the type's different accessors. The storage test runs
 * the same table through a word and its capture, saves, reopens and compares again, while
 * storedLanguage() looks at the column beneath the records. The last test covers which assignments
 * count as a change to save.
 */
#include "platform/store/OptionalText.h"

#include <functional>

#include <gtest/gtest.h>

#include "NotebookStore.h"
#include "support/PrintTo.h"
#include "core/notebook/Word.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

using store::OptionalText;

// What an optional text is given, and what it must then hold: as
// std::optional<QString> would, except that a null text given is kept as
// the empty one.
struct Given {
  const char* name;
  // A function and not a plain value, so that a row can choose the overload it calls or do several
  // steps, as the row that sets a text and then resets it.
  std::function<void(OptionalText&)> assign;
  std::optional<QString> holds;
};

// The first row assigns nothing and so fixes the default as absent.
const Given kGiven[] = {
    {"nothing", [](OptionalText&) {}, std::nullopt},
    {"nullopt", [](OptionalText& t) { t = std::nullopt; }, std::nullopt},
    {"absent optional", [](OptionalText& t) { t = std::optional<QString>(); }, std::nullopt},
    {"null text", [](OptionalText& t) { t = QString(); }, QString(QStringLiteral(""))},
    {"optional of a null text", [](OptionalText& t) { t = std::optional<QString>(QString()); }, QStringLiteral("")},
    {"empty text", [](OptionalText& t) { t = QStringLiteral(""); }, QStringLiteral("")},
    {"emplaced null", [](OptionalText& t) { t.emplace(); }, QStringLiteral("")},
    {"text", [](OptionalText& t) { t = QStringLiteral("de"); }, QStringLiteral("de")},
    {"reset text", [](OptionalText& t) { t = QStringLiteral("de"); t.reset(); }, std::nullopt},
    {"wide text", [](OptionalText& t) { t = QStringLiteral("\u00FC\u4E2D \U0001F600"); },
     QStringLiteral("\u00FC\u4E2D \U0001F600")},
};

void expectHolds(const OptionalText& text, const std::optional<QString>& expected, const char* where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(text.has_value(), expected.has_value());
  EXPECT_EQ(bool(text), expected.has_value());
  EXPECT_TRUE(text == expected);
  EXPECT_EQ(text == std::nullopt, !expected.has_value());
  const std::optional<QString> converted = text;
  EXPECT_EQ(converted, expected);
  EXPECT_EQ(text.value_or(QStringLiteral("none")), expected.value_or(QStringLiteral("none")));
  if (expected) {
    EXPECT_EQ(*text, *expected);
    EXPECT_TRUE(text == *expected);
    // QString's == treats a null and an empty text as equal, so the comparisons above cannot tell
    // whether a null slipped through.
    EXPECT_FALSE(text->isNull());
  } else {
    // With nothing held, value() must throw as std::optional does.
    EXPECT_THROW((void)text.value(), std::bad_optional_access);
  }
}

// What the file holds in the word's "language" column: NULL, or the text.
std::optional<QString> storedLanguage(store::Container& container, qint64 id) {
  store::Statement* st = container.database().prepare("SELECT \"language\" FROM \"Word\" WHERE \"id\" = ?");
  // No row of kGiven holds this text, so a statement that cannot be prepared shows up as a
  // mismatch.
  if (st == nullptr) return QStringLiteral("cannot read the column");
  st->bind(1, id);
  std::optional<QString> out;
  // A NULL column and a missing row both leave `out` absent; the round-trip test tells them apart
  // by then loading the word with the same id.
  if (st->step()) {
    const store::StoredValue value = st->column(0);
    if (const auto* text = std::get_if<QString>(&value)) out = *text;
  }
  // The reset ends the read, as a statement left in mid-step would keep its read on the database
  // open.
  st->reset();
  return out;
}

TEST(OptionalTextTest, HoldsWhatItIsGivenAsAnOptionalText) {
  for (const auto& given : kGiven) {
    SCOPED_TRACE(given.name);
    OptionalText text;
    given.assign(text);
    expectHolds(text, given.holds, "assigned");
    const OptionalText copy = text;
    EXPECT_TRUE(copy == text);
    // The trip through std::optional must not lose the difference between absent and empty.
    const OptionalText fromOptional = std::optional<QString>(text);
    expectHolds(fromOptional, given.holds, "through std::optional");
  }
}

TEST(OptionalTextTest, AbsentEmptyAndTextAreThreeValues) {
  const OptionalText absent;
  // A null QString makes a present, empty text; only nullopt or an empty optional makes an absent
  // one.
  const OptionalText empty = QString();
  const OptionalText text = QStringLiteral("a");
  EXPECT_FALSE(absent == empty);
  EXPECT_FALSE(empty == text);
  EXPECT_FALSE(absent == text);
  EXPECT_TRUE(empty == QString());
  EXPECT_FALSE(absent == QString());
  EXPECT_TRUE(OptionalText(std::nullopt) == absent);
}

// Each value is written to a real notebook file, read back after the file
// was closed and opened again, and is in the file as the old member type
// wrote it: absent as NULL, a present text (empty too) as text.
TEST(OptionalTextTest, EveryValueIsStoredAndReadBackAsItWasHeld) {
  test::NotebookStore notebook;
  std::vector<qint64> ids;
  for (const auto& given : kGiven) {
    auto word = notebook.context().insert(std::make_shared<Word>(QString::fromUtf8(given.name), QDateTime::currentDateTimeUtc()));
    word.edit([&](Word& w) {
      // Two texts of the word are filled, one its own member and one inside its definition, as
      // both must keep the three states.
      given.assign(w.language);
      given.assign(w.definition.meaning);
    });
    auto capture = std::make_shared<Capture>(word->lemma, word->firstCapturedAt, std::nullopt, std::nullopt,
                                             std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    given.assign(capture->topic);
    // The capture is not inserted by hand: linking it to a word of the context is what gets it
    // saved, as the count after reopening confirms.
    capture->word.set(word);
    // The id is taken before the save and must still find the row after it.
    ids.push_back(word->persistentId());
  }
  ASSERT_TRUE(notebook.context().save()) << notebook.context().lastError().toStdString();
  notebook.reopen();
  for (size_t i = 0; i < std::size(kGiven); ++i) {
    SCOPED_TRACE(kGiven[i].name);
    // The column is read before the record is loaded, so a fault in writing can be told from one
    // in reading.
    EXPECT_EQ(storedLanguage(notebook.container(), ids[i]), kGiven[i].holds);
    auto word = notebook.context().object<Word>(ids[i]);
    ASSERT_NE(word, nullptr);
    expectHolds(word->language, kGiven[i].holds, "language");
    expectHolds(word->definition.meaning, kGiven[i].holds, "meaning");
    ASSERT_EQ(word->captures.size(), 1u);
    expectHolds(word->captures.all().front()->topic, kGiven[i].holds, "topic");
    // Read as saved: nothing to write again.
    EXPECT_FALSE(notebook.context().hasChanges());
  }
}

TEST(OptionalTextTest, AChangedTextIsSavedAndAnUnchangedOneIsNot) {
  test::NotebookStore notebook;
  auto word = notebook.context().insert(std::make_shared<Word>(QStringLiteral("run"), QDateTime::currentDateTimeUtc()));
  word.edit()->language = QStringLiteral("en");
  ASSERT_TRUE(notebook.context().save());
  // An equal text assigned again must leave the context without changes.
  word.edit()->language = QStringLiteral("en");
  EXPECT_FALSE(notebook.context().hasChanges());
  word.edit()->language = QString();
  EXPECT_TRUE(notebook.context().hasChanges());
  ASSERT_TRUE(notebook.context().save());
  // From empty to absent is a change as well: the column goes from a text to NULL, though both
  // look blank.
  word.edit()->language.reset();
  EXPECT_TRUE(notebook.context().hasChanges());
  ASSERT_TRUE(notebook.context().save());
  EXPECT_EQ(storedLanguage(notebook.container(), word->persistentId()), std::nullopt);
}

}  // namespace
}  // namespace dravin
