/*
 * Checks that the notebook's record types survive a trip through a real file. filled() creates a
 * record and sets its fields from generic samples through the entity description, remember() notes
 * the field values by table, and readBack() compares them after the store was closed and reopened.
 * Since the fields come from the description, a field newly described there is covered without a
 * change here. The other tests cover the table list, what a deleted word takes with it, and the
 * defaults for rows with no values.
 */
#include <QSet>

#include <map>

#include <gtest/gtest.h>

#include "NotebookStore.h"
#include "support/PrintTo.h"
#include "core/notebook/DeletedCapture.h"
#include "core/notebook/DeletedWord.h"
#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/PracticeSession.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/notebook/WordExposure.h"
#include "core/notebook/WrittenSentence.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

// The order counts: it is compared with the container's entities one by one, and so follows the
// order in which the types are registered.
const QStringList kTables{
    QStringLiteral("Word"),          QStringLiteral("Capture"),          QStringLiteral("WrittenSentence"),
    QStringLiteral("DeletedCapture"), QStringLiteral("DeletedWord"),      QStringLiteral("StoredReading"),
    QStringLiteral("StoredReflection"), QStringLiteral("ReviewTrack"),   QStringLiteral("LearnerEvidence"),
    QStringLiteral("WordExposure"),  QStringLiteral("PracticeSession"),  QStringLiteral("StoredAsk"),
    QStringLiteral("Lookup"),        QStringLiteral("SavedSentence"),
};

// A value for field number `i` that differs from every default: identifiers
// double as texts, so text fields that hold an identifier read back too.
store::Value sample(store::FieldType type, size_t i) {
  switch (type) {
    case store::FieldType::Text:
      return QUuid::createUuid().toString(QUuid::WithoutBraces);
    case store::FieldType::Integer:
      // The added 7 keeps the number away from zero even for field 0.
      return qint64(i + 7);
    case store::FieldType::Real:
      // A quarter is exact in binary, so the value can be compared with == after it was stored.
      return double(i) + 0.25;
    case store::FieldType::Boolean:
      return i % 2 == 0;
    case store::FieldType::Date:
      // The odd steps and the milliseconds expose a date that is rounded or swapped with another:
      // field 2 gets 08:02:02.123.
      return QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC).addSecs(qint64(i) * 61).addMSecs(123);
    case store::FieldType::Bytes:
      return QByteArray("bytes ") + QByteArray::number(qulonglong(i));
    case store::FieldType::TextList:
      // The empty text between two others must keep its place in the list, and the last entry is
      // not ASCII.
      return QStringList{QStringLiteral("first %1").arg(i), QString(), QStringLiteral("\u00E9\u4E2D")};
  }
  return {};
}

// A new record of type T, inserted, with every field set to a sample.
template <class T>
store::Ref<T> filled(store::Context& context) {
  auto record = context.create<T>();
  const auto& fields = context.entityOf<T>().fields;
  // The samples are set inside edit(), the way the tests here change records already in a context.
  record.edit([&](T& r) {
    for (size_t i = 0; i < fields.size(); ++i) {
      // Computed fields are given no sample, yet remember() and readBack() still compare what they
      // return.
      if (!fields[i].computed) fields[i].set(r, sample(fields[i].type, i));
    }
  });
  return record;
}

// The field values of the one record of each type, by table.
template <class... T>
void remember(store::Context& context, std::map<std::string, std::vector<store::Value>>& written) {
  // ASSERT_EQ returns from this lambda only, so a type with the wrong number of records does not
  // stop the types after it.
  auto keep = [&](const auto& records, const store::EntityInfo& entity) {
    ASSERT_EQ(records.size(), 1u) << entity.name;
    // Values are kept in the order of the entity's fields, which is how readBack() finds them
    // again by index.
    for (const auto& field : entity.fields) written[entity.name].push_back(field.get(*records[0]));
  };
  (keep(context.fetch<T>(), context.entityOf<T>()), ...);
}

// Fetches the one record of each type and compares every field with what was written.
template <class... T>
void readBack(store::Context& context, std::map<std::string, std::vector<store::Value>>& written) {
  auto check = [&](const auto& records, const store::EntityInfo& entity) {
    ASSERT_EQ(records.size(), 1u) << entity.name;
    const auto& expected = written[entity.name];
    for (size_t i = 0; i < entity.fields.size(); ++i) {
      // The index matches because the reopened container registers the same types, and so the same
      // fields, anew.
      EXPECT_TRUE(entity.fields[i].get(*records[0]) == expected[i]) << entity.name << "." << entity.fields[i].name;
    }
  };
  (check(context.fetch<T>(), context.entityOf<T>()), ...);
}

TEST(NotebookStore, OneTablePerRecordTypeInOrder) {
  test::NotebookStore store;
  QStringList names;
  for (const auto& entity : store.container().entities()) names << QString::fromStdString(entity->name);
  EXPECT_EQ(names, kTables);
  store::Statement* tables = store.container().database().prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
  ASSERT_TRUE(tables);
  // A set, since the query asks for no order; comparing whole sets also catches a table that
  // nobody listed.
  QSet<QString> inFile;
  while (tables->step()) inFile << std::get<QString>(tables->column(0));
  // Ends the read so the statement does not keep it open.
  tables->reset();
  EXPECT_EQ(inFile, QSet<QString>(kTables.begin(), kTables.end()));
}

TEST(NotebookStore, EveryFieldOfEveryRecordTypeReadsBackAfterReopening) {
  test::NotebookStore store;
  store::Context& context = store.context();
  // Four records are kept in variables because they are edited or linked below; the others need
  // only exist.
  auto word = filled<Word>(context);
  auto capture = filled<Capture>(context);
  auto sentence = filled<WrittenSentence>(context);
  auto reading = filled<StoredReading>(context);
  filled<DeletedCapture>(context);
  filled<DeletedWord>(context);
  filled<StoredReflection>(context);
  filled<ReviewTrack>(context);
  filled<LearnerEvidence>(context);
  filled<WordExposure>(context);
  filled<PracticeSession>(context);
  filled<StoredAsk>(context);
  filled<Lookup>(context);
  filled<SavedSentence>(context);
  // Values that generic samples cannot give: JSON lists, relationships.
  reading.edit()->sections = {StoredSection{QStringLiteral("Intro"), 2, {QStringLiteral("a"), QStringLiteral("b")}},
                       StoredSection{std::nullopt, 0, {}}};
  reading.edit()->captions = {StoredCaption{0.5, 1.25, QStringLiteral("line")}};
  // Linking from the capture's side is enough: the word's own list of captures is checked after
  // reopening.
  capture.edit()->word.set(word);
  sentence.edit()->word.set(word);
  // The values are noted after the last edit and before the save, so they are what the file is
  // meant to receive.
  std::map<std::string, std::vector<store::Value>> written;
  remember<Word, Capture, WrittenSentence, DeletedCapture, DeletedWord, StoredReading, StoredReflection, ReviewTrack,
           LearnerEvidence, WordExposure, PracticeSession, StoredAsk, Lookup, SavedSentence>(context, written);
  ASSERT_TRUE(context.save());
  // The references are let go before reopening, so that what is compared below was loaded from the
  // file and not kept alive here.
  word.reset();
  capture.reset();
  sentence.reset();
  reading.reset();

  store.reopen();
  readBack<Word, Capture, WrittenSentence, DeletedCapture, DeletedWord, StoredReading, StoredReflection, ReviewTrack,
           LearnerEvidence, WordExposure, PracticeSession, StoredAsk, Lookup, SavedSentence>(store.context(), written);

  auto loaded = store.context().first<StoredReading>();
  ASSERT_EQ(loaded->sections.size(), 2);
  EXPECT_EQ(loaded->sections[0].heading, QStringLiteral("Intro"));
  EXPECT_EQ(loaded->captions, (QList<StoredCaption>{{0.5, 1.25, QStringLiteral("line")}}));
  auto loadedWord = store.context().first<Word>();
  ASSERT_EQ(loadedWord->captures.size(), 1u);
  ASSERT_EQ(loadedWord->sentences.size(), 1u);
  // Going from the word to its capture and back must end at the same word, not at a second copy of
  // it.
  EXPECT_EQ(loadedWord->captures.all()[0]->word.get(), loadedWord);
}

TEST(NotebookStore, DeletingAWordDeletesItsCapturesAndSentencesOnly) {
  test::NotebookStore store;
  store::Context& context = store.context();
  auto keep = context.insert(std::make_shared<Word>(QStringLiteral("walk"), QDateTime::currentDateTimeUtc()));
  auto gone = context.insert(std::make_shared<Word>(QStringLiteral("run"), QDateTime::currentDateTimeUtc()));
  // Each word gets two captures and two sentences, with its lemma copied into them so that they
  // can be told apart once the word is gone.
  for (const auto& w : {keep, gone}) {
    for (int i = 0; i < 2; ++i) {
      auto c = std::make_shared<Capture>();
      c->rawText = w->lemma;
      c->word.set(w);
      auto s = std::make_shared<WrittenSentence>();
      s->original = w->lemma;
      s->word.set(w);
    }
  }
  auto tombstone = context.insert(std::make_shared<DeletedWord>(QStringLiteral("run"), QDateTime::currentDateTimeUtc()));
  ASSERT_TRUE(context.save());
  // Both are fetched while the word still lists them; the capture is held so that its deletion can
  // be seen later.
  auto capture = gone->captures.all().front();
  auto sentence = gone->sentences.all().front();

  // One sentence goes alone and the other with its word, so of four sentences two remain, as do
  // two of the four captures.
  context.remove(sentence);
  EXPECT_FALSE(gone->isDeleted()) << "deleting a sentence leaves its word";
  context.remove(gone);
  ASSERT_TRUE(context.save());
  // Nobody removed this capture itself, so its mark can only come from the removal of its word.
  EXPECT_TRUE(capture->isDeleted());
  store.reopen();
  auto& reopened = store.context();
  EXPECT_EQ(reopened.count<Word>(), 1);
  EXPECT_EQ(reopened.count<Capture>(), 2);
  EXPECT_EQ(reopened.count<WrittenSentence>(), 2);
  // The count of 2 above would also fit the wrong two captures; this query makes sure that those
  // left are not the ones of "run".
  EXPECT_EQ(reopened.count(store::Fetch<Capture>().where(&Capture::rawText, store::Op::Equal, QStringLiteral("run"))),
            0);
  EXPECT_EQ(reopened.count<DeletedWord>(), 1) << "a tombstone refers by value and stays";
}

TEST(NotebookStore, StoredRowsWithoutValuesReadAsTheDefaults) {
  test::NotebookStore store;
  auto& db = store.container().database();
  for (const QString& table : {QStringLiteral("WrittenSentence"), QStringLiteral("LearnerEvidence"),
                               QStringLiteral("Word"), QStringLiteral("StoredAsk")}) {
    // The rows are written past the context with nothing but an id, so the records loaded below
    // must fill in the remaining fields themselves.
    ASSERT_TRUE(db.exec("INSERT INTO \"" + table.toStdString() + "\" (id) VALUES (1)"));
  }
  auto sentence = store.context().first<WrittenSentence>();
  ASSERT_TRUE(sentence);
  EXPECT_TRUE(sentence->original.isEmpty() && sentence->verdict.isEmpty() && sentence->targetLanguage.isEmpty());
  EXPECT_TRUE(sentence->usesWord);
  EXPECT_FALSE(sentence->wasTyped);
  // The default is the current time, so it can only be compared within a margin, here a minute to
  // either side.
  EXPECT_LE(qAbs(sentence->writtenAt.secsTo(QDateTime::currentDateTimeUtc())), 60);
  EXPECT_FALSE(sentence->word || sentence->syncID || sentence->syncedFingerprint);

  auto evidence = store.context().first<LearnerEvidence>();
  EXPECT_EQ(evidence->kindRaw, QStringLiteral("insufficient"));
  EXPECT_EQ(evidence->producer, QStringLiteral("reading-rule@1"));
  // A row without this value counts as still to be pushed.
  EXPECT_TRUE(evidence->needsPush);

  auto word = store.context().first<Word>();
  // The state is asked of the word as a whole: with no values stored, its definition is still
  // pending.
  EXPECT_EQ(word->definitionState(), DefinitionState::Pending);
  auto ask = store.context().first<StoredAsk>();
  EXPECT_EQ(ask->focus, QStringLiteral("passage"));
  EXPECT_EQ(ask->language, QStringLiteral("en"));
  EXPECT_TRUE(ask->needsPush);
}

}  // namespace
}  // namespace dravin
