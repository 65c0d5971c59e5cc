/*
 * Covers how a saved reading travels between the store and its sync row: the fingerprint that
 * decides whether it is sent, the row with its nested body, and the merge on a pull. reading()
 * stores a sample, and existing() gives apply the stored readings by id, from which it tells an
 * update from a new reading. A reading without unsent changes takes its content from the row, one
 * with such changes keeps its own, and progress is merged in both cases. A tombstone deletes
 * instead.
 */
#include "core/sync/ReadingRows.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include <gtest/gtest.h>

#include "core/notebook/Capture.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/sync/Rows.h"

namespace dravin {
namespace {

using store::Ref;
using test::at;
using test::epoch;
using test::object;
using test::kUser;

const QUuid kReading = QUuid::fromString(QStringLiteral("{0b8e2b8a-3c11-4d57-9e4c-4e3f4f0f8a01}"));

class ReadingRowsTest : public ::testing::Test {
 protected:
  // Stores the sample on which the expected texts below are built. Its id is fixed, so a test that
  // wants a second sample removes the first.
  Ref<StoredReading> reading() {
    auto r = std::make_shared<StoredReading>(kReading, QStringLiteral("Rain"), QStringLiteral("article"),
                                             QStringLiteral("web"), QStringLiteral("https://example.org/rain"),
                                             std::nullopt, QList<StoredSection>{{std::nullopt, 2, {"Drops."}}}, 2);
    r->sectionIndex = 2;
    r->sectionProgress = 0.5;
    r->topicRaw = QStringLiteral("science");
    r->addedAt = epoch(30'000);
    // 90.4 seconds after the epoch: the fingerprint keeps the whole seconds, 90, while the row
    // keeps the milliseconds as 00:01:30.400.
    r->lastOpenedAt = epoch(90'400);
    return ctx().insert(r);
  }
  // Fetched anew on each call, so readings made or removed since the last apply are taken into
  // account.
  QHash<QUuid, Ref<StoredReading>> existing() {
    QHash<QUuid, Ref<StoredReading>> map;
    for (const auto& r : ctx().fetch<StoredReading>()) map.insert(r->id, r);
    return map;
  }
  store::Context& ctx() { return notebook.context(); }
  test::NotebookStore notebook;
};

TEST_F(ReadingRowsTest, TheFingerprintOfTheEightValues) {
  auto r = reading();
  // The order is section, progress step, finish time, feedback, title, cover, topic and last
  // opened time. Progress counts in twentieths, so 0.5 gives 10. An unset value leaves its place
  // empty, which keeps the others in position.
  EXPECT_EQ(syncFingerprint(*r), QStringLiteral("2|10|||Rain||science|90"));
  struct Case {
    double progress;
    const char* step;
  };
  // Progress times 20, rounded to the nearest step with halves going up: 0.48 gives 0, 0.52 gives
  // 1, 2.5 gives 3. Small movements within a step therefore cause no push.
  const Case cases[] = {{0.024, "0"}, {0.026, "1"}, {0.125, "3"}, {1.0, "20"}};
  for (const auto& c : cases) {
    r.edit()->sectionProgress = c.progress;
    EXPECT_EQ(syncFingerprint(*r).section(QLatin1Char('|'), 1, 1), QLatin1String(c.step)) << c.progress;
  }
  // Times are cut to the second, not rounded: 120.999 seconds becomes 120.
  r.edit()->finishedAt = epoch(120'999);
  r.edit()->difficultyFeedback = QStringLiteral("tooHard");
  r.edit()->coverURL = QStringLiteral("https://example.org/c.jpg");
  EXPECT_EQ(syncFingerprint(*r), QStringLiteral("2|20|120|tooHard|Rain|https://example.org/c.jpg|science|90"));

  // Nothing has been recorded as synced yet, so the reading counts as unsent.
  EXPECT_TRUE(needsPush(*r));
  r.edit()->syncedFingerprint = syncFingerprint(*r);
  EXPECT_FALSE(needsPush(*r));
  r.edit()->sections = {};
  r.edit()->captions = {{1.0, 2.0, QStringLiteral("hi")}};
  EXPECT_FALSE(needsPush(*r)) << "content outside the eight values waits for one of them";
  // Moves the last opened second from 90 to 91; a change within the same second would not show.
  r.edit()->lastOpenedAt = epoch(91'000);
  EXPECT_TRUE(needsPush(*r));
}

TEST_F(ReadingRowsTest, TheRowAndItsBody) {
  auto r = reading();
  // The row writes unset columns as null, but the body leaves unset values out: there is no
  // coverURL key, and the section has no title.
  EXPECT_EQ(ReadingPayload(*r, kUser).toJson().toStdString(),
            R"({"id":"0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01","user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
            R"("deleted":false,"body":{"title":"Rain","kind":"article","origin":"web",)"
            R"("sourceURL":"https://example.org/rain","sections":[{"minutes":2,"paragraphs":["Drops."]}],)"
            R"("totalMinutes":2,"exploration":false,"topic":"science","captions":[],"captionsManual":false},)"
            R"("section_index":2,"section_progress":0.5,"finished_at":null,"difficulty_feedback":null,)"
            R"("added_at":"1970-01-01T00:00:30.000Z","last_opened_at":"1970-01-01T00:01:30.400Z"})");
  // A tombstone still writes each column, with null or zero in place of content.
  EXPECT_EQ(ReadingPayload::tombstone(kReading, kUser).toJson().toStdString(),
            R"({"id":"0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01","user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
            R"("deleted":true,"body":null,"section_index":0,"section_progress":0,"finished_at":null,)"
            R"("difficulty_feedback":null,"added_at":null,"last_opened_at":null})");

  // Only a part of a series carries its place.
  r.edit()->seriesID = QStringLiteral("s1");
  r.edit()->partIndex = 1;
  // A count of 1 is no series, so the part stays out although the series id and index are set.
  // With a count of 3 both part and parts are written.
  r.edit()->partCount = 1;
  EXPECT_FALSE(object(ReadingBody(*r).toJson()).contains(QStringLiteral("part")));
  r.edit()->partCount = 3;
  const QJsonObject body = object(ReadingBody(*r).toJson());
  EXPECT_EQ(body.value(QStringLiteral("part")), QJsonValue(1));
  EXPECT_EQ(body.value(QStringLiteral("parts")), QJsonValue(3));

  // Read back whole; a body or section missing a required key fails the row.
  const QJsonObject row = object(ReadingPayload(*r, kUser).toJson());
  const auto back = ReadingPayload::fromJson(row);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->toJson(), ReadingPayload(*r, kUser).toJson());
  QJsonObject noBody = row;
  // A missing body is not an error and reads as no body, whereas a body that is there but
  // incomplete fails the whole row.
  noBody.remove(QStringLiteral("body"));
  EXPECT_FALSE(ReadingPayload::fromJson(noBody)->body);
  // Changes one key of the body and gives the reason the row failed, or an empty text if it read.
  // Undefined means removing the key, since null is itself a value to try. A failure without a
  // reason would look like success here, so fromJson has to fill in why.
  const auto broken = [&](const char* key, const QJsonValue& value) {
    QJsonObject b = body;
    if (value.isUndefined()) {
      b.remove(QLatin1String(key));
    } else {
      b.insert(QLatin1String(key), value);
    }
    QJsonObject r2 = row;
    r2.insert(QStringLiteral("body"), b);
    QString why;
    const bool reads = ReadingPayload::fromJson(r2, &why).has_value();
    return reads ? QString() : why;
  };
  EXPECT_NE(broken("totalMinutes", QJsonValue::Undefined), QString());
  EXPECT_NE(broken("captions", QJsonValue::Undefined), QString());
  // The section has its minutes but no paragraphs, which are required.
  EXPECT_NE(broken("sections", QJsonArray{QJsonObject{{"minutes", 2}}}), QString());
  EXPECT_NE(broken("part", QStringLiteral("one")), QString());
  EXPECT_EQ(broken("coverURL", QJsonValue::Null), QString());
  QJsonObject r3 = row;
  r3.insert(QStringLiteral("deleted"), QStringLiteral("no"));
  EXPECT_FALSE(ReadingPayload::fromJson(r3));
}

TEST_F(ReadingRowsTest, PullingANewReadingAndTombstones) {
  auto local = reading();
  // Built before the reading is removed, because the payload takes its content from it. The new id
  // then makes the row one that the store does not know.
  ReadingPayload row(*local, kUser);
  ctx().remove(local);
  row.id = QUuid::createUuid();
  row.sectionIndex = 3;
  row.sectionProgress = 0.4;
  // Without a time of adding, the new reading takes the last opened time for both.
  row.addedAt = std::nullopt;
  row.lastOpenedAt = QStringLiteral("2026-03-01T10:00:00Z");
  row.apply(ctx(), existing());
  auto made = ctx().fetch<StoredReading>();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->sectionIndex, 3);
  EXPECT_DOUBLE_EQ(made[0]->sectionProgress, 0.4);
  EXPECT_EQ(made[0]->addedAt, at("2026-03-01T10:00:00Z"));
  EXPECT_EQ(made[0]->lastOpenedAt, at("2026-03-01T10:00:00Z"));
  EXPECT_EQ(made[0]->partIndex, 0);
  EXPECT_EQ(made[0]->topicRaw, QStringLiteral("science"));
  EXPECT_FALSE(needsPush(*made[0]));

  // A row without a body changes nothing; a tombstone takes the reading and
  // its turns, and only those; one for a reading not here still takes turns.
  ReadingPayload bare = row;
  // Only the body is gone; the row is not marked deleted, so it must neither change nor remove the
  // reading.
  bare.body.reset();
  bare.sectionIndex = 9;
  bare.apply(ctx(), existing());
  EXPECT_EQ(made[0]->sectionIndex, 3);
  auto ask = std::make_shared<StoredAsk>();
  ask->readingID = row.id;
  ctx().insert(ask);
  auto capture = std::make_shared<Capture>();
  capture->readingID = row.id;
  ctx().insert(capture);
  auto elsewhere = std::make_shared<StoredAsk>();
  // kReading was removed above, so its tombstone meets a turn whose reading is no longer in the
  // store.
  elsewhere->readingID = kReading;
  ctx().insert(elsewhere);
  ASSERT_TRUE(ctx().save());
  ReadingPayload::tombstone(row.id, kUser).apply(ctx(), existing());
  ReadingPayload::tombstone(kReading, kUser).apply(ctx(), existing());
  ASSERT_TRUE(ctx().save());
  notebook.reopen();
  EXPECT_EQ(ctx().count<StoredReading>(), 0);
  EXPECT_EQ(ctx().count<StoredAsk>(), 0);
  // A capture made in the reading outlives it.
  EXPECT_EQ(ctx().count<Capture>(), 1);
}

TEST_F(ReadingRowsTest, MergingProgressIntoALocalReading) {
  // The local and row positions go in; section and progress are what the merge should leave, and
  // needsPush tells whether the result has to be sent back.
  struct Case {
    const char* name;
    bool localChanges;
    int localSection;
    double localProgress;
    int rowSection;
    double rowProgress;
    int section;
    double progress;
    bool needsPush;
  };
  // The section decides first, so section 3 at 0.1 beats section 2 at 0.9. In the same section the
  // greater progress stays, and if that is the local one the row is behind and the reading goes
  // back. NaN is neither less nor greater than 0.6, so the row's value does not count as more.
  const Case cases[] = {
      {"a further section wins", false, 2, 0.9, 3, 0.1, 3, 0.1, false},
      {"more progress in the same section stays and goes back", false, 3, 0.2, 3, 0.1, 3, 0.2, true},
      {"more progress from the row", false, 3, 0.2, 3, 0.6, 3, 0.6, false},
      {"local not a number stays", false, 3, std::nan(""), 3, 0.6, 3, std::nan(""), true},
      {"unsent changes still merge progress", true, 1, 0.0, 2, 0.5, 2, 0.5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // reading() uses the same id each time, so the one from the previous case has to go first.
    for (const auto& r : ctx().fetch<StoredReading>()) ctx().remove(r);
    auto local = reading();
    ReadingPayload row(*local, kUser);
    row.body->title = QStringLiteral("Rain, again");
    row.body->topic = std::nullopt;
    row.difficultyFeedback = QStringLiteral("justRight");
    row.sectionIndex = c.rowSection;
    row.sectionProgress = c.rowProgress;
    local.edit([&](StoredReading& r) {
      r.sectionIndex = c.localSection;
      r.sectionProgress = c.localProgress;
      // Taken after the position but before the title, so that only the title can make the reading
      // count as changed.
      r.syncedFingerprint = syncFingerprint(r);
      if (c.localChanges) r.title = QStringLiteral("Mine");
    });
    row.apply(ctx(), existing());
    EXPECT_EQ(local->sectionIndex, c.section);
    // NaN does not equal itself, so it needs its own check.
    if (std::isnan(c.progress)) {
      EXPECT_TRUE(std::isnan(local->sectionProgress));
    } else {
      EXPECT_DOUBLE_EQ(local->sectionProgress, c.progress);
    }
    EXPECT_EQ(local->title, c.localChanges ? QStringLiteral("Mine") : QStringLiteral("Rain, again"));
    // The row has no topic: a clean reading loses its topic, a changed one keeps "science".
    EXPECT_EQ(local->topicRaw, c.localChanges ? std::optional<QString>(QStringLiteral("science")) : std::nullopt);
    EXPECT_EQ(local->difficultyFeedback,
              c.localChanges ? std::nullopt : std::optional<QString>(QStringLiteral("justRight")));
    EXPECT_EQ(needsPush(*local), c.needsPush);
  }
}

TEST_F(ReadingRowsTest, MergingTimes) {
  auto local = reading();
  local.edit()->finishedAt = at("2026-03-05T10:00:00Z");
  local.edit()->syncedFingerprint = syncFingerprint(*local);
  ReadingPayload row(*local, kUser);
  row.finishedAt = std::nullopt;
  row.lastOpenedAt = QStringLiteral("1970-01-01T00:01:00Z");  // earlier than here
  row.apply(ctx(), existing());
  EXPECT_EQ(local->finishedAt, at("2026-03-05T10:00:00Z")) << "a row without a finish never clears one";
  EXPECT_EQ(local->lastOpenedAt, epoch(90'400));
  // Of two finish times the earlier one wins, so the 4th replaces the 5th.
  row.finishedAt = QStringLiteral("2026-03-04T10:00:00Z");
  row.apply(ctx(), existing());
  EXPECT_EQ(local->finishedAt, at("2026-03-04T10:00:00Z"));
  const QDateTime before = QDateTime::currentDateTimeUtc();
  // A row without a last opened time counts as opened now, which is later than the local time in
  // 1970 and replaces it.
  row.lastOpenedAt = std::nullopt;
  row.apply(ctx(), existing());
  EXPECT_GE(local->lastOpenedAt, before.addMSecs(-1)) << "the time of the pull";
}

}  // namespace
}  // namespace dravin
