/*
 * Pins the exact JSON that words, captures, sentences, deletions and learner evidence turn into
 * for the sync tables, and what pulled rows do to the local notebook. Objects become payloads,
 * payloads become text through toJson, and fromJson leads back, giving nothing and a reason when a
 * row does not read. For words and evidence, apply then merges the payload into a stored object or
 * makes a new one. Captures and sentences are appended to a word before their payload is built,
 * because the lemma in their rows is the word's. Tests that check stored values save and reopen
 * the notebook first.
 */
#include "core/sync/NotebookRows.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "core/notebook/Capture.h"
#include "core/notebook/DeletedCapture.h"
#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/Word.h"
#include "core/notebook/WrittenSentence.h"
#include "core/sync/Fingerprint.h"
#include "core/sync/Rows.h"

namespace dravin {
namespace {

using store::Ref;
using test::at;
using test::object;
using test::kUser;

// Lower case and in braces here, while the rows write it in upper case without braces, so the
// golden texts also show that ids are reformatted.
const QUuid kRow = QUuid::fromString(QStringLiteral("{0b8e2b8a-3c11-4d57-9e4c-4e3f4f0f8a01}"));

// A row with one key removed or replaced, as text.
QJsonObject with(QJsonObject row, const char* key, const std::optional<QJsonValue>& value) {
  // A null QJsonValue still counts as a value and is stored as null; only std::nullopt takes the
  // key out. The row is passed by value, so the caller's copy stays whole and calls can be nested.
  if (value) {
    row.insert(QString::fromLatin1(key), *value);
  } else {
    row.remove(QString::fromLatin1(key));
  }
  return row;
}

class NotebookRowsTest : public ::testing::Test {
 protected:
  // Mixes set and unset fields so that a row made from the word shows texts, numbers, filled and
  // empty lists, and nulls. Each call inserts one more word into the store.
  Ref<Word> word() {
    // The 125 milliseconds have to come through in first_captured_at and last_captured_at, which
    // both start from this one time.
    auto w = ctx().insert(std::make_shared<Word>(QStringLiteral("Haus"), at("2026-03-01T10:00:00.125Z")));
    w.edit([](Word& w) {
      w.definition.meaning = QStringLiteral("house");
      w.definition.synonyms = {QStringLiteral("Heim"), QStringLiteral("Gebäude")};
      w.setDefinitionState(DefinitionState::Ready);
      w.language = QStringLiteral("de");
      w.priorLapses = 1;
      w.review.due = at("2026-03-05T08:00:00Z");
      w.review.stability = 3.25;
      // A whole number is written as 5, without a decimal part, beside the 3.25 above.
      w.review.fsrsDifficulty = 5;
      w.review.reps = 2;
      w.review.stateRaw = 2;
      w.addedPOSs = {QStringLiteral("n.")};
    });
    return w;
  }
  // Asks the notebook on each call, so tests can go on using it after notebook.reopen().
  store::Context& ctx() { return notebook.context(); }
  test::NotebookStore notebook;
};

TEST_F(NotebookRowsTest, AWordRowHasEveryKeyButUpdatedAtInTheTableOrder) {
  // Compared byte for byte, so the order of keys counts. QJsonObject keeps its keys sorted, so
  // this order cannot come from dumping one. Unset values are written as null and empty lists as
  // [], and no key is left out for lack of a value.
  const QByteArray golden =
      R"({"user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","lemma":"Haus","pos":null,"meaning":"house",)"
      R"("example":null,"example_translation":null,"pronunciation":null,"gender":null,"language":"de",)"
      R"("synonyms":["Heim","Gebäude"],"word_family":[],"word_family_meanings":[],"collocations":[],)"
      R"("collocation_meanings":[],"breakdown":null,"similar_expressions":[],"similar_nuances":[],)"
      R"("definition_state":"ready","image_url":null,"image_checked_at":null,"import_source":null,)"
      R"("prior_lapses":1,"enriched_at":null,"added_meanings":[],"added_pos":["n."],"added_extras":[],)"
      R"("added_extra_glosses":[],"added_extra_kinds":[],"first_captured_at":"2026-03-01T10:00:00.125Z",)"
      R"("last_captured_at":"2026-03-01T10:00:00.125Z","review_due":"2026-03-05T08:00:00.000Z",)"
      R"("review_stability":3.25,"review_fsrs_difficulty":5,"review_elapsed_days":0,"review_scheduled_days":0,)"
      R"("review_learning_step":0,"review_reps":2,"review_lapses":0,"review_state_raw":2,)"
      R"("review_last_review":null,"review_last_graded_at":null})";
  const QByteArray json = WordPayload(*word(), kUser).toJson();
  EXPECT_EQ(json.toStdString(), golden.toStdString());
  // Counted on the parsed object, where a key written twice would fold into one and make the count
  // fall short.
  EXPECT_EQ(object(json).size(), 41);

  // Read back, it is the same row.
  const auto back = WordPayload::fromJson(object(json));
  // Asserted, not just expected, because the lines after it dereference the result.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->toJson(), json);
  EXPECT_EQ(back->userID, kUser);
}

TEST_F(NotebookRowsTest, ACaptureRowSendsOnlyTheShareableSource) {
  auto w = word();
  auto c = std::make_shared<Capture>();
  c->rawText = QStringLiteral("Häuser");
  c->capturedAt = at("2026-03-02T11:00:00Z");
  c->input = QStringLiteral("desktop");
  c->readingID = kRow;
  // Longer than the row allows: 500 characters go in and the golden text has the first 400.
  c->sourceSentence = QString(500, QLatin1Char('s'));
  // A title that is a mail address and a link to a local file both leave the device as null, while
  // the rest of the capture is still sent.
  c->sourceTitle = QStringLiteral("ana@example.org");
  c->sourceLink = QStringLiteral("file:///home/ana/a.pdf");
  // Cut as well, from 100 characters to 80.
  c->sourceApp = QString(100, QLatin1Char('a'));
  // Appending ties the capture to its word, and the row's lemma "Haus" comes from there; the
  // capture itself holds only the raw text "Häuser".
  w.edit()->captures.append(c);
  const QByteArray golden =
      R"({"id":"0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01","user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
      R"("lemma":"Haus","raw_text":"Häuser","captured_at":"2026-03-02T11:00:00.000Z","external_id":null,)"
      R"("topic":null,"input":"desktop","reading_id":"0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01","source_sentence":")" +
      QByteArray(400, 's') + R"(","source_title":null,"source_link":null,"source_app":")" + QByteArray(80, 'a') +
      R"("})";
  // The row's id is the one passed in. It equals reading_id here only because the test uses kRow
  // for both.
  EXPECT_EQ(CapturePayload(*c, kRow, kUser).toJson().toStdString(), golden.toStdString());

  // Without a word the lemma is empty, never null.
  auto orphan = ctx().insert(std::make_shared<Capture>());
  // Compared with an empty string value, which neither a null nor a missing key would equal.
  EXPECT_EQ(object(CapturePayload(*orphan, kRow, kUser).toJson()).value(QStringLiteral("lemma")), QJsonValue(""));
}

TEST_F(NotebookRowsTest, SentenceAndDeletionRows) {
  auto w = word();
  // The two flags differ, so swapping uses_word and was_typed would show in the row.
  auto s = std::make_shared<WrittenSentence>(QStringLiteral("Das Haus"), QStringLiteral("Das Haus."),
                                             QStringLiteral("almost"), true, QStringLiteral("Punkt"), false,
                                             QStringLiteral("de"), QStringLiteral("en"), at("2026-03-04T12:00:00Z"));
  w.edit()->sentences.append(s);
  EXPECT_EQ(SentencePayload(*s, kRow, kUser).toJson().toStdString(),
            R"({"id":"0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01","user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
            R"("lemma":"Haus","original":"Das Haus","corrected":"Das Haus.","verdict":"almost","uses_word":true,)"
            R"("comment":"Punkt","was_typed":false,"source_language":"de","target_language":"en",)"
            R"("written_at":"2026-03-04T12:00:00.000Z"})");
  // The text "Haus" does not reach the row, which carries only the id, the user and the time. The
  // half second is written out as .500.
  const DeletedCapture tombstone(kRow, QStringLiteral("Haus"), at("2026-03-06T07:00:00.5Z"));
  EXPECT_EQ(DeletionPayload(tombstone, kUser).toJson().toStdString(),
            R"({"id":"0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01","user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
            R"("deleted_at":"2026-03-06T07:00:00.500Z"})");
}

TEST_F(NotebookRowsTest, AnEvidenceRow) {
  // Dimension, level, source and producer are not set below, so the golden row also pins what they
  // are when left alone.
  LearnerEvidence e(0.5);
  e.id = kRow;
  e.subject = QStringLiteral("Die Stadt");
  e.language = QStringLiteral("de");
  e.kindRaw = QStringLiteral("supports");
  e.observedAt = at("2026-03-07T09:00:00Z");
  e.wordCount = 120;
  e.dwellSeconds = 61.5;
  EXPECT_EQ(EvidencePayload(e, kUser).toJson().toStdString(),
            R"({"id":"0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01","user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
            R"("dimension":"reading","subject":"Die Stadt","language":"de","level":"B1","kind":"supports",)"
            R"("weight":0.5,"source":"rule","producer":"reading-rule@1","reading_id":null,"section_index":0,)"
            R"("word_count":120,"frictions":0,"dwell_seconds":61.5,"reached":0,"exploration":false,)"
            R"("observed_at":"2026-03-07T09:00:00.000Z"})");
}

// Every row type: a missing required key, a null one and one of the wrong
// type fail; a missing optional key reads as absent; unknown keys and the
// id's letter case do not matter.
TEST_F(NotebookRowsTest, DecodingFailures) {
  auto w = word();
  auto c = std::make_shared<Capture>();
  // source_app is the optional key taken out of the capture row below, so it needs a value for the
  // removal to make a difference.
  c->sourceApp = QStringLiteral("Firefox");
  w.edit()->captures.append(c);
  auto s = std::make_shared<WrittenSentence>();
  w.edit()->sentences.append(s);
  LearnerEvidence e;
  const DeletedCapture tombstone(kRow, QString(), at("2026-03-06T07:00:00Z"));

  // One row type with the column to leave out or null, the column that may be missing, and a
  // column that gets a value of the wrong type. The reader is a std::function so that the five
  // payload types fit in one table.
  struct Case {
    const char* name;
    QJsonObject row;
    std::function<bool(const QJsonObject&, QString*)> reads;
    const char* required;
    const char* optional;
    const char* wrongType;
  };
  // The type is handed over as an argument, since a lambda's template parameter is awkward to name
  // in a call. The lambda it returns captures nothing and can outlive this one.
  const auto reads = []<class Row>(std::type_identity<Row>) {
    return [](const QJsonObject& o, QString* why) { return Row::fromJson(o, why).has_value(); };
  };
  // updated_at is not among the keys written for sentences and deletions, so naming it as optional
  // checks that such rows read without it.
  const std::vector<Case> cases = {
      {"words", object(WordPayload(*w, kUser).toJson()), reads(std::type_identity<WordPayload>()), "synonyms", "pos",
       "review_reps"},
      {"captures", object(CapturePayload(*c, kRow, kUser).toJson()), reads(std::type_identity<CapturePayload>()),
       "captured_at", "source_app", "reading_id"},
      {"sentences", object(SentencePayload(*s, kRow, kUser).toJson()), reads(std::type_identity<SentencePayload>()),
       "uses_word", "updated_at", "written_at"},
      {"capture_deletions", object(DeletionPayload(tombstone, kUser).toJson()),
       reads(std::type_identity<DeletionPayload>()), "deleted_at", "updated_at", "id"},
      {"learner_evidence", object(EvidencePayload(e, kUser).toJson()), reads(std::type_identity<EvidencePayload>()),
       "weight", "reading_id", "subject"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    QString why;
    EXPECT_TRUE(k.reads(k.row, &why)) << why.toStdString();
    EXPECT_TRUE(k.reads(with(with(k.row, k.optional, std::nullopt), "extra", QJsonValue(1)), &why));
    // Ids are compared as values and not as text, so the lower case spelling of the user id has to
    // read.
    EXPECT_TRUE(k.reads(with(k.row, "user_id", QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")), &why));
    EXPECT_FALSE(k.reads(with(k.row, k.required, std::nullopt), &why));
    // The reason must name the missing column. It is checked straight after the failed read,
    // before another call can write to the same string.
    EXPECT_NE(why.indexOf(QLatin1String(k.required)), -1) << why.toStdString();
    EXPECT_FALSE(k.reads(with(k.row, k.required, QJsonValue()), &why));
    // None of the chosen columns holds a boolean: they are a count, ids, a time and a text, so
    // true is wrong for each of them.
    EXPECT_FALSE(k.reads(with(k.row, k.wrongType, QJsonValue(true)), &why));
    // QUuid::fromString would take the braces, but the row reader is stricter and refuses them.
    EXPECT_FALSE(k.reads(with(k.row, "user_id", QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}")), &why));
  }

  // A page reads whole or not at all.
  const QJsonObject good = object(WordPayload(*w, kUser).toJson());
  QString why;
  // The same row twice is fine: a page is not checked for duplicates.
  EXPECT_EQ(decodePage<WordPayload>(QJsonArray{good, good}, &why)->size(), 2);
  EXPECT_FALSE(decodePage<WordPayload>(QJsonArray{good, with(good, "synonyms", QJsonValue())}, &why));
  // Rows are counted from zero, so the broken second row is reported as row 1.
  EXPECT_TRUE(why.startsWith(QLatin1String("row 1:"))) << why.toStdString();
  // An entry that is not an object fails the page just as a broken row does.
  EXPECT_FALSE(decodePage<WordPayload>(QJsonArray{good, 3}, &why));
}

TEST_F(NotebookRowsTest, ApplyingAWordRow) {
  auto local = word();
  // Set here so that the null pos in the row has something to clear.
  local.edit()->definition.pos = QStringLiteral("n.");
  WordPayload row(*local, kUser);
  // Null means different things by column: a null language leaves the local "de" alone, while a
  // null pos, just below, clears the local value.
  row.language = std::nullopt;
  row.pos = std::nullopt;
  row.meaning = QStringLiteral("home");
  row.definitionState = QStringLiteral("enriching");  // from a newer device
  row.firstCapturedAt = QStringLiteral("2026-03-09T00:00:00Z");  // later: the local one stays
  row.lastCapturedAt = QStringLiteral("2026-02-01T00:00:00Z");   // earlier: the local one stays
  row.reviewDue = std::nullopt;
  row.reviewLastReview = QStringLiteral("not a time");
  row.reviewReps = 7;
  local.edit([&](Word& w) { row.apply(w); });
  EXPECT_EQ(local->language, QStringLiteral("de"));
  EXPECT_FALSE(local->definition.pos);
  EXPECT_EQ(local->definition.meaning, QStringLiteral("home"));
  // A state this version does not know falls back to Pending.
  EXPECT_EQ(local->definitionState(), DefinitionState::Pending);
  EXPECT_EQ(local->firstCapturedAt, at("2026-03-01T10:00:00.125Z"));
  EXPECT_EQ(local->lastCapturedAt, at("2026-03-01T10:00:00.125Z"));
  EXPECT_FALSE(local->review.due);
  EXPECT_FALSE(local->review.lastReview);
  EXPECT_EQ(local->review.reps, 7);
  // apply has to record the state after the merge, not the row as received: the word kept its own
  // language and times, which differ from the row's, and still must not count as changed.
  EXPECT_FALSE(hasChanges(*local)) << "clean with the values it kept";

  // Now both times win: the first capture moves back from March to January and the last one
  // forward from March to April.
  row.firstCapturedAt = QStringLiteral("2026-01-01T00:00:00Z");
  row.lastCapturedAt = QStringLiteral("2026-04-01T00:00:00.000Z");
  row.language = QStringLiteral("nl");
  local.edit([&](Word& w) { row.apply(w); });
  EXPECT_EQ(local->firstCapturedAt, at("2026-01-01T00:00:00Z"));
  EXPECT_EQ(local->lastCapturedAt, at("2026-04-01T00:00:00Z"));
  EXPECT_EQ(local->language, QStringLiteral("nl"));
  ASSERT_TRUE(ctx().save());
  notebook.reopen();
  EXPECT_FALSE(hasChanges(*ctx().fetch<Word>().front())) << "the stored word is clean too";
}

TEST_F(NotebookRowsTest, ApplyingEvidenceRows) {
  auto kept = ctx().insert(std::make_shared<LearnerEvidence>(1.0));
  const QDateTime observed = at("2026-03-07T09:00:00Z");
  kept.edit()->observedAt = observed;
  ASSERT_TRUE(ctx().save());

  QHash<QUuid, Ref<LearnerEvidence>> existing;
  // apply looks the row's id up in this map. The first row finds the kept evidence and updates it;
  // the other two ids are not in it, so each makes a new object.
  for (const auto& e : ctx().fetch<LearnerEvidence>()) existing.insert(e->id, e);
  EvidencePayload over(*kept, kUser);
  over.level = QStringLiteral("Z9");  // kept as received
  // Does not read as a time, so the evidence already here keeps its own.
  over.observedAt = QStringLiteral("yesterday");
  over.apply(ctx(), existing);
  EvidencePayload fresh = over;
  fresh.id = kRow;
  fresh.observedAt = QStringLiteral("2026-03-08T09:00:00.000Z");
  const QDateTime before = QDateTime::currentDateTimeUtc();
  fresh.apply(ctx(), existing);
  EvidencePayload unreadable = fresh;
  unreadable.id = QUuid::createUuid();
  unreadable.observedAt = QStringLiteral("");
  unreadable.apply(ctx(), existing);
  ASSERT_TRUE(ctx().save());
  notebook.reopen();

  // Fetched again after the reopen, so the checks see what was stored and not the objects edited
  // above.
  QHash<QUuid, Ref<LearnerEvidence>> stored;
  for (const auto& e : ctx().fetch<LearnerEvidence>()) stored.insert(e->id, e);
  // Asserted before the lookups, because operator[] on a QHash adds an empty entry for an id it
  // lacks.
  ASSERT_EQ(stored.size(), 3);
  EXPECT_EQ(stored[kept->id]->levelRaw, QStringLiteral("Z9"));
  EXPECT_EQ(stored[kept->id]->observedAt, observed);
  EXPECT_EQ(stored[kRow]->observedAt, at("2026-03-08T09:00:00Z"));
  EXPECT_GE(stored[unreadable.id]->observedAt, before.addMSecs(-1)) << "the time of the pull";
  // Evidence carries a flag instead of a fingerprint, and what came from a pull must not be sent
  // back.
  for (const auto& e : stored) EXPECT_FALSE(e->needsPush);
}

}  // namespace
}  // namespace dravin
