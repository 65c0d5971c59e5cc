/*
 * Checks stored question turns and the rows that carry them as JSON. The first tests insert turns
 * into a store, then look up the newest conversation or remove turns by reading or by lemma. The
 * payload tests follow a turn in both directions: outwards it is cut to length limits and written
 * with explicit nulls, inwards it passes strict decoding before apply adds it to the store. Apply
 * only adds, so a turn that is already stored keeps its content.
 */
#include "core/notebook/AskPayload.h"
#include "core/notebook/StoredAsk.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "NotebookStore.h"
#include "support/PrintTo.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

QDateTime at(int minute) { return QDateTime(QDate(2025, 6, 1), QTime(8, minute), Qt::UTC); }

class StoredAskTest : public ::testing::Test {
 protected:
  // The minute sets both the time of the turn and its question, so "q5" in an expected list means
  // the turn asked at 08:05. The remaining values are the same for each turn.
  store::Ref<StoredAsk> turn(const QUuid& conversation, int minute, std::optional<QUuid> reading,
                             std::optional<QString> lemma, const QString& focus = QStringLiteral("word")) {
    return store.context().insert(std::make_shared<StoredAsk>(
        conversation, reading, lemma, focus, QStringLiteral("about"), std::nullopt, QStringLiteral("q%1").arg(minute),
        QStringLiteral("a"), std::nullopt, QStringList{}, QStringLiteral("en"), QStringLiteral("ko"), std::nullopt,
        at(minute)));
  }
  QStringList questions(const std::vector<store::Ref<StoredAsk>>& turns) {
    QStringList out;
    for (const auto& t : turns) out << t->question;
    return out;
  }
  // No sorting happens here, so the expected lists rely on fetch returning turns in the order they
  // were inserted.
  QStringList stored() { return questions(store.context().fetch<StoredAsk>()); }

  test::NotebookStore store;
};

TEST_F(StoredAskTest, LastConversationHoldsTheTurnsOfTheNewestOneOldestFirst) {
  const QUuid first = QUuid::createUuid();
  const QUuid second = QUuid::createUuid();
  const QUuid reading = QUuid::createUuid();
  // The conversations overlap in time and in insertion order. The latest turn of the first is at
  // minute 3 and that of the second at minute 5, so the second is chosen as a whole, including its
  // turn at minute 2, which is older than the last one of the first.
  turn(first, 1, std::nullopt, QStringLiteral("run"));
  turn(second, 5, std::nullopt, QStringLiteral("run"));
  turn(first, 3, std::nullopt, QStringLiteral("run"));
  turn(second, 2, std::nullopt, QStringLiteral("run"));
  // This turn shares its time with an earlier one; the changed answer tells the two apart when the
  // order of ties is checked.
  turn(second, 5, std::nullopt, QStringLiteral("run")).edit()->answer = QStringLiteral("same time, stored later");
  // The newest turn of all has a reading but no lemma, so the search for "run" must not pick it.
  turn(QUuid::createUuid(), 9, reading, std::nullopt, QStringLiteral("passage"));
  ASSERT_TRUE(store.context().save());

  const auto word = StoredAsk::lastConversation(std::nullopt, QStringLiteral("run"), store.context());
  EXPECT_EQ(questions(word), (QStringList{QStringLiteral("q2"), QStringLiteral("q5"), QStringLiteral("q5")}));
  EXPECT_EQ(word[1]->answer, QStringLiteral("a")) << "turns of one time keep their fetch order";
  EXPECT_EQ(questions(StoredAsk::lastConversation(reading, QStringLiteral("run"), store.context())),
            QStringList{QStringLiteral("q9")})
      << "a reading wins over a lemma";
  // Without a reading and a lemma there is nothing to match, and the result is empty instead of
  // the newest conversation overall. The next check shows that lemmas match with their letter
  // case.
  EXPECT_TRUE(StoredAsk::lastConversation(std::nullopt, std::nullopt, store.context()).empty());
  EXPECT_TRUE(StoredAsk::lastConversation(std::nullopt, QStringLiteral("Run"), store.context()).empty());
}

TEST_F(StoredAskTest, RemovalsDeleteTheTurnsOfAReadingOrOfWords) {
  const QUuid reading = QUuid::createUuid();
  // Each turn has its own conversation, so a removal that went by conversation could not pass. The
  // six differ in reading, lemma and focus, which are the values that decide what is removed.
  turn(QUuid::createUuid(), 1, reading, std::nullopt, QStringLiteral("passage"));
  turn(QUuid::createUuid(), 2, reading, QStringLiteral("run"), QStringLiteral("word"));
  turn(QUuid::createUuid(), 3, std::nullopt, QStringLiteral("run"));
  turn(QUuid::createUuid(), 4, std::nullopt, QStringLiteral("Run"));
  turn(QUuid::createUuid(), 5, QUuid::createUuid(), QStringLiteral("run"), QStringLiteral("passage"));
  turn(QUuid::createUuid(), 6, std::nullopt, QStringLiteral("walk"));
  ASSERT_TRUE(store.context().save());

  StoredAsk::removeAll(QSet<QString>{}, store.context());
  EXPECT_EQ(stored().size(), 6) << "an empty set removes nothing";
  // Removal by reading takes q1 and q2, whatever their focus or lemma.
  StoredAsk::removeAll(reading, store.context());
  EXPECT_EQ(stored(), (QStringList{QStringLiteral("q3"), QStringLiteral("q4"), QStringLiteral("q5"), QStringLiteral("q6")}));
  // Removal by words takes q3 and q6. q4 stays because "Run" differs in case, and q5 stays because
  // its focus is a passage, although its lemma is "run".
  StoredAsk::removeAll(QSet<QString>{QStringLiteral("run"), QStringLiteral("walk")}, store.context());
  EXPECT_EQ(stored(), (QStringList{QStringLiteral("q4"), QStringLiteral("q5")}))
      << "other letter case and passages stay";
  ASSERT_TRUE(store.context().save());
  // Reopening after the save shows that the removals reached the stored data and not just the open
  // context.
  store.reopen();
  EXPECT_EQ(stored(), (QStringList{QStringLiteral("q4"), QStringLiteral("q5")}));
}

TEST_F(StoredAskTest, RowsAreCutInCharactersAndWriteAbsentValuesAsNull) {
  const QUuid user = QUuid::createUuid();
  // The values go past their limits on purpose. An e with a combining accent is one character but
  // two QChar units, so 600 characters take 1200 units; a cut by units would keep only 300
  // letters.
  StoredAsk ask(QUuid::createUuid(), std::nullopt, std::nullopt, QStringLiteral("passage"),
                QStringLiteral("e\u0301").repeated(700), QStringLiteral("s").repeated(500), QStringLiteral("?").repeated(601),
                QString(3000, QLatin1Char('a')), std::nullopt,
                {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                 QStringLiteral("6"), QStringLiteral("7")},
                QStringLiteral("fr"), QStringLiteral("en"), std::nullopt, at(1).addMSecs(589));
  const AskPayload row(ask, user);
  EXPECT_EQ(row.about, QStringLiteral("e\u0301").repeated(600));
  EXPECT_EQ(row.sentence, QStringLiteral("s").repeated(400));
  EXPECT_EQ(row.question.size(), 600);
  EXPECT_EQ(row.answer.size(), 2400);
  EXPECT_EQ(row.terms.size(), 5);
  EXPECT_EQ(ask.answer.size(), 3000) << "the stored turn keeps all of it";
  EXPECT_EQ(ask.terms.size(), 7);

  const QByteArray text = row.toJson();
  EXPECT_TRUE(text.startsWith(R"({"id":")")) << text.left(40).toStdString();
  // The order is checked in the raw bytes, because QJsonObject sorts its keys and would hide the
  // order in which they were written.
  EXPECT_LT(text.indexOf("\"user_id\""), text.indexOf("\"conversation_id\"")) << "keys in row order";
  EXPECT_LT(text.indexOf("\"version\""), text.indexOf("\"asked_at\""));
  const QJsonObject json = QJsonDocument::fromJson(text).object();
  for (const char* key : {"reading_id", "lemma", "kind", "version"}) {
    // Both conditions are needed: the key has to be present and its value has to be null, so
    // leaving an absent value out of the row would fail.
    EXPECT_TRUE(json.contains(QLatin1String(key)) && json.value(QLatin1String(key)).isNull()) << key;
  }
  EXPECT_FALSE(json.contains(QLatin1String("updated_at")));
  // 08:01 plus 589 milliseconds; the fraction must survive the conversion to text.
  EXPECT_EQ(json.value(QLatin1String("asked_at")).toString(), QStringLiteral("2025-06-01T08:01:00.589Z"));
  EXPECT_EQ(json.value(QLatin1String("user_id")).toString(), user.toString(QUuid::WithoutBraces));

  ask.sentence.reset();
  EXPECT_TRUE(QJsonDocument::fromJson(AskPayload(ask, user).toJson()).object().value(QLatin1String("sentence")).isNull());
}

// The base row for the decoding tests. It leaves out reading_id, sentence, kind, version and
// updated_at, and still has to decode, which makes those keys optional.
QJsonObject goodRow() {
  return QJsonObject{
      {QStringLiteral("id"), QStringLiteral("6f1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f01")},
      {QStringLiteral("user_id"), QStringLiteral("0b1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f02")},
      {QStringLiteral("conversation_id"), QStringLiteral("1b1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f03")},
      {QStringLiteral("focus"), QStringLiteral("word")},
      {QStringLiteral("lemma"), QStringLiteral("run")},
      {QStringLiteral("about"), QStringLiteral("run")},
      {QStringLiteral("question"), QStringLiteral("Why?")},
      {QStringLiteral("answer"), QStringLiteral("Because.")},
      {QStringLiteral("terms"), QJsonArray{QStringLiteral("sprint")}},
      {QStringLiteral("language"), QStringLiteral("en")},
      {QStringLiteral("target"), QStringLiteral("ko")},
      {QStringLiteral("asked_at"), QStringLiteral("2025-03-14T09:26:53Z")},
  };
}

TEST(AskPayload, DecodingRequiresEveryRequiredKeyOfItsType) {
  // Builds a fresh good row with one key changed, so no case affects another. An undefined value
  // means that the key is removed, while a null value stays in the row as null.
  auto with = [](const char* key, QJsonValue value) {
    QJsonObject row = goodRow();
    if (value.isUndefined()) {
      row.remove(QLatin1String(key));
    } else {
      row.insert(QLatin1String(key), value);
    }
    return row;
  };
  struct Case {
    const char* name;
    QJsonObject row;
    bool reads;
  };
  // Optional keys may be null or absent, but a value of the wrong type still refuses the row, as
  // with a number for reading_id or a list for lemma. Identifiers must be the bare text form and
  // nothing more: braces, a leading space or trailing text are refused, although QUuid itself
  // reads the form with braces. Letter case does not matter.
  const Case cases[] = {
      {"a full row", goodRow(), true},
      {"without updated_at", with("updated_at", QJsonValue::Undefined), true},
      {"optional keys null", with("reading_id", QJsonValue::Null), true},
      {"with updated_at", with("updated_at", QStringLiteral("2025-03-14T09:26:53.1+00:00")), true},
      {"terms null", with("terms", QJsonValue::Null), false},
      {"terms holding a number", with("terms", QJsonArray{1}), false},
      {"question missing", with("question", QJsonValue::Undefined), false},
      {"focus a number", with("focus", 3), false},
      {"id not an identifier", with("id", QStringLiteral("seven")), false},
      {"reading_id a number", with("reading_id", 7), false},
      {"lemma a list", with("lemma", QJsonArray{}), false},
      {"an id with text after it", with("id", QStringLiteral("6f1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f01x")), false},
      {"an id with a line break after it", with("id", QStringLiteral("6f1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f01\n")), false},
      {"an id in braces", with("id", QStringLiteral("{6f1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f01}")), false},
      {"a user id with another id after it",
       with("user_id", QStringLiteral("0b1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f02-0b1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f02")), false},
      {"a reading id with a space before it", with("reading_id", QStringLiteral(" 2b1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f04")),
       false},
      {"an id in capitals", with("id", QStringLiteral("6F1C7C6E-2F53-4D0B-9C59-0C6C0B3F9F01")), true},
  };
  for (const auto& c : cases) EXPECT_EQ(AskPayload::fromJson(c.row).has_value(), c.reads) << c.name;

  QStringList errors;
  // Row numbers in the errors count from zero, so the second entry is reported as row 1. Two of
  // the four entries decode and each of the other two leaves one message.
  const QJsonArray page{goodRow(), with("terms", QJsonValue::Null), QStringLiteral("not a row"),
                        with("id", QStringLiteral("7f1c7c6e-2f53-4d0b-9c59-0c6c0b3f9f09"))};
  const auto rows = AskPayload::fromJsonPage(page, &errors);
  EXPECT_EQ(rows.size(), 2) << "a bad row leaves the rest of the page";
  EXPECT_EQ(errors, (QStringList{QStringLiteral("ask_turns row 1: \"terms\" is null"),
                                 QStringLiteral("ask_turns row 2: expected a JSON object")}));
}

TEST(AskPayload, ApplyAddsNewTurnsOnly) {
  test::NotebookStore store;
  auto row = *AskPayload::fromJson(goodRow());
  // The second argument holds the ids that are already stored. It is empty here, so the row counts
  // as new.
  row.apply(store.context(), {});
  auto turns = store.context().fetch<StoredAsk>();
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0]->id, row.id);
  // A turn that came in as a row must not be queued for sending back.
  EXPECT_EQ(turns[0]->needsPush, false);
  EXPECT_EQ(turns[0]->askedAt, QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC)) << "whole seconds read";
  EXPECT_EQ(turns[0]->terms, QStringList{QStringLiteral("sprint")});
  EXPECT_EQ(turns[0]->lemma, QStringLiteral("run"));
  EXPECT_EQ(turns[0]->conversationID, row.conversationID);

  auto changed = row;
  changed.answer = QStringLiteral("Another answer.");
  // Its id is in the known set, so the changed answer is ignored.
  changed.apply(store.context(), {row.id});
  EXPECT_EQ(store.context().count<StoredAsk>(), 1) << "a stored turn is never updated from a row";
  EXPECT_EQ(turns[0]->answer, QStringLiteral("Because."));

  auto undated = row;
  // A new id rules out the duplicate check, which leaves the date as the only reason to skip the
  // row.
  undated.id = QUuid::createUuid();
  undated.askedAt = QStringLiteral("14 March 2025");
  undated.apply(store.context(), {row.id});
  EXPECT_EQ(store.context().count<StoredAsk>(), 1) << "an unreadable asked_at is skipped";

  // The first time looks valid, but 23:30 at one hour behind UTC is 00:30 UTC on 1 January 10000,
  // and that year no longer fits four digits. The second has a line break after it, and the third
  // starts with a five-digit year.
  for (const char* unwritable : {"9999-12-31T23:30:00-01:00", "2025-03-14T09:26:53Z\n", "10000-01-01T00:00:00Z"}) {
    auto late = row;
    late.id = QUuid::createUuid();
    late.askedAt = QString::fromLatin1(unwritable);
    late.apply(store.context(), {row.id});
    EXPECT_EQ(store.context().count<StoredAsk>(), 1) << unwritable << ": a time that cannot be written back is skipped";
  }
}

}  // namespace
}  // namespace dravin
