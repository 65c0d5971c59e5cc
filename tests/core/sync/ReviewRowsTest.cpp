/*
 * Covers the sync of review tracks and reflections: their fingerprints, their rows and how a
 * pulled row merges. Of two tracks with one key, the one reviewed last wins as a whole; a
 * reflection takes the row's values only while it has no unsent changes of its own. apply gets the
 * stored objects in a map, by key or by id, and makes a new object for a row the map does not
 * hold. The recorded fingerprint then tells whether the local object still has to be sent.
 */
#include "core/sync/ReviewRows.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "core/notebook/NotebookStore.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/SyncClock.h"
#include "core/sync/Rows.h"

namespace dravin {
namespace {

using store::Ref;
using test::at;
using test::epoch;
using test::object;
using test::kUser;

const QUuid kID = QUuid::fromString(QStringLiteral("{0b8e2b8a-3c11-4d57-9e4c-4e3f4f0f8a01}"));

class ReviewRowsTest : public ::testing::Test {
 protected:
  store::Context& ctx() { return notebook.context(); }
  test::NotebookStore notebook;
};

TEST_F(ReviewRowsTest, TrackFingerprintAndRow) {
  ReviewTrack track(QStringLiteral("sentence:1"), epoch(-1'500));
  // Step, due second and last reviewed second. Seconds are cut towards zero, so -1.5 gives -1 and
  // not -2.
  EXPECT_EQ(syncFingerprint(track), QStringLiteral("0|-1|"));
  track.lastAt = epoch(900);
  // A review 0.9 seconds after the epoch gives 0, which differs from the empty place of a track
  // never reviewed.
  EXPECT_EQ(syncFingerprint(track), QStringLiteral("0|-1|0"));
  ReviewTrack other(QStringLiteral("sentence:2"), epoch(-1'500));
  other.lastAt = epoch(900);
  EXPECT_EQ(syncFingerprint(other), syncFingerprint(track)) << "the key is not part of it";

  ReviewTrack fresh(QStringLiteral("sentence:1"), at("2026-03-14T09:26:53.589Z"));
  // The row keeps the milliseconds that the fingerprint drops.
  EXPECT_EQ(TrackPayload(fresh, kUser).toJson().toStdString(),
            R"({"user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","key":"sentence:1","step":0,)"
            R"("due_at":"2026-03-14T09:26:53.589Z","last_at":null})");
  QJsonObject row = object(TrackPayload(fresh, kUser).toJson());
  EXPECT_TRUE(TrackPayload::fromJson(row));
  row.remove(QStringLiteral("step"));
  EXPECT_FALSE(TrackPayload::fromJson(row));
}

TEST_F(ReviewRowsTest, TheTrackReviewedLastWins) {
  // rowWins decides all the expectations: the row's step and due time are taken together or not at
  // all.
  struct Case {
    const char* name;
    std::optional<QDateTime> localLast;
    std::optional<QString> rowLast;
    bool rowWins;
  };
  // The row wins unless the local review is later. A missing or unreadable time in the row counts
  // as no review, so it loses to a local review but wins when neither side has one.
  const Case cases[] = {
      {"never reviewed here", std::nullopt, QStringLiteral("2026-03-01T10:00:00Z"), true},
      {"never reviewed anywhere", std::nullopt, std::nullopt, true},
      {"the same instant goes to the row", at("2026-03-01T10:00:00Z"), QStringLiteral("2026-03-01T10:00:00.000Z"), true},
      {"the row's later", at("2026-03-01T10:00:00Z"), QStringLiteral("2026-03-02T10:00:00Z"), true},
      {"reviewed a second later here", at("2026-03-01T10:00:01Z"), QStringLiteral("2026-03-01T10:00:00Z"), false},
      {"the row never reviewed", at("2026-03-01T10:00:00Z"), std::nullopt, false},
      {"the row's time unreadable", at("2026-03-01T10:00:00Z"), QStringLiteral("soon"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stores a track under the same key, so the previous one is removed first.
    for (const auto& t : ctx().fetch<ReviewTrack>()) ctx().remove(t);
    auto local = ctx().insert(std::make_shared<ReviewTrack>(QStringLiteral("k"), at("2026-03-03T10:00:00Z")));
    local.edit([&](ReviewTrack& t) {
      t.step = 1;
      t.lastAt = c.localLast;
      t.syncedFingerprint = syncFingerprint(t);  // clean
    });
    TrackPayload row;
    row.userID = kUser;
    row.key = QStringLiteral("k");
    row.step = 9;
    row.dueAt = QStringLiteral("2026-04-01T10:00:00Z");
    row.lastAt = c.rowLast;
    row.apply(ctx(), {{QStringLiteral("k"), local}});
    EXPECT_EQ(local->step, c.rowWins ? 9 : 1);
    EXPECT_EQ(local->dueAt, c.rowWins ? at("2026-04-01T10:00:00Z") : at("2026-03-03T10:00:00Z"));
    // A kept track is sent back over the older row, though it was clean.
    EXPECT_EQ(needsPush(*local), !c.rowWins);
  }

  // A new key makes a clean track; a due time that does not read makes nothing.
  TrackPayload row;
  row.key = QStringLiteral("new");
  // A date without a time of day does not read as a due time.
  row.dueAt = QStringLiteral("2026-04-01");
  row.apply(ctx(), {});
  // The one track is the local one left by the last case above; the row added none.
  EXPECT_EQ(ctx().count<ReviewTrack>(), 1);
  row.dueAt = QStringLiteral("2026-04-01T10:00:00Z");
  row.apply(ctx(), {});
  ASSERT_TRUE(ctx().save());
  notebook.reopen();
  const auto stored = ctx().fetch<ReviewTrack>();
  ASSERT_EQ(stored.size(), 2u);
  for (const auto& t : stored) {
    if (t->key == QStringLiteral("new")) {
      EXPECT_FALSE(needsPush(*t));
    }
  }
}

TEST_F(ReviewRowsTest, ReflectionFingerprintAndRow) {
  StoredReflection r(QStringLiteral("What changed?"), QStringLiteral("The harbour."), std::nullopt,
                     QStringLiteral("Ports"), std::nullopt);
  r.id = kID;
  r.createdAt = at("2026-03-01T10:00:00Z");
  // Cleared so that the fingerprint starts out empty, whatever the constructor set.
  r.applyCheckDue.reset();
  EXPECT_EQ(syncFingerprint(r), QStringLiteral("|||"));
  // Even an empty fingerprint needs a push while none has been recorded as synced.
  EXPECT_TRUE(needsPush(r));
  EXPECT_EQ(ReflectionPayload(r, kUser).toJson().toStdString(),
            R"({"id":"0B8E2B8A-3C11-4D57-9E4C-4E3F4F0F8A01","user_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF",)"
            R"("reading_id":null,"created_at":"2026-03-01T10:00:00.000Z","question":"What changed?",)"
            R"("answer":"The harbour.","takeaway":null,"subject":"Ports","apply_check_due":null,"applied":null,)"
            R"("grasp":null,"spoken":false})");
  r.takeaway = QStringLiteral("a|b");
  r.applyCheckDue = epoch(-1'500);
  r.appliedRaw = QStringLiteral("yes");
  r.graspRaw = QStringLiteral("clear");
  // Takeaway, due second, applied and grasp. The bar inside the takeaway goes in as it is, without
  // escaping.
  EXPECT_EQ(syncFingerprint(r), QStringLiteral("a|b|-1|yes|clear"));

  // Forgiving beyond the two ids; a value of the wrong type still fails.
  const QJsonObject bare{{"id", "0b8e2b8a-3c11-4d57-9e4c-4e3f4f0f8a01"},
                         {"user_id", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                         {"spoken", QJsonValue()},
                         {"extra", 1}};
  const auto read = ReflectionPayload::fromJson(bare);
  ASSERT_TRUE(read);
  // A missing text reads as empty, a null flag as false, and a missing creation time is filled
  // with one that reads.
  EXPECT_EQ(read->question, QString());
  EXPECT_FALSE(read->spoken);
  EXPECT_TRUE(SyncClock::date(read->createdAt));
  QJsonObject noUser = bare;
  noUser.remove(QStringLiteral("user_id"));
  EXPECT_FALSE(ReflectionPayload::fromJson(noUser));
  QJsonObject wrong = bare;
  wrong.insert(QStringLiteral("spoken"), QStringLiteral("yes"));
  EXPECT_FALSE(ReflectionPayload::fromJson(wrong));
}

TEST_F(ReviewRowsTest, MergingReflections) {
  auto clean = ctx().insert(std::make_shared<StoredReflection>(QStringLiteral("Q"), QStringLiteral("A"),
                                                               QStringLiteral("t"), QStringLiteral("S"), std::nullopt));
  // Recorded from the current values, which makes this reflection clean and open to the row.
  clean.edit()->syncedFingerprint = syncFingerprint(*clean);
  auto changed = ctx().insert(std::make_shared<StoredReflection>(QStringLiteral("Q2"), QStringLiteral("A2"),
                                                                 QStringLiteral("t2"), QStringLiteral("S"), std::nullopt));
  // Does not match the current values, so this reflection counts as having unsent changes.
  changed.edit()->syncedFingerprint = QStringLiteral("old|||");
  const QHash<QUuid, Ref<StoredReflection>> existing{{clean->id, clean}, {changed->id, changed}};

  ReflectionPayload row(*clean, kUser);
  // The question is fixed once the reflection exists, so the row's wording must not replace it.
  row.question = QStringLiteral("other question");
  row.takeaway = QStringLiteral("the row's takeaway");
  row.applyCheckDue = std::nullopt;
  row.grasp = QStringLiteral("partial");
  row.apply(ctx(), existing);
  EXPECT_EQ(clean->question, QStringLiteral("Q"));
  EXPECT_EQ(clean->takeaway, QStringLiteral("the row's takeaway"));
  EXPECT_FALSE(clean->applyCheckDue);
  // The null due time cleared the local one and leaves its place empty. The fingerprint matches
  // the merged values, so nothing goes back.
  EXPECT_EQ(*clean->syncedFingerprint, QStringLiteral("the row's takeaway|||partial"));

  ReflectionPayload over(*changed, kUser);
  over.takeaway = QStringLiteral("theirs");
  over.apply(ctx(), existing);
  EXPECT_EQ(changed->takeaway, QStringLiteral("t2"));
  // The old fingerprint has to stay too: recording a new one would mark the local takeaway as sent
  // and it would never go up.
  EXPECT_EQ(changed->syncedFingerprint, QStringLiteral("old|||"));

  ReflectionPayload fresh;
  fresh.id = kID;
  fresh.userID = kUser;
  // Does not read as a time, so the new reflection gets the time of the pull.
  fresh.createdAt = QStringLiteral("yesterday");
  const QDateTime before = QDateTime::currentDateTimeUtc();
  fresh.apply(ctx(), existing);
  ASSERT_TRUE(ctx().save());
  notebook.reopen();
  Ref<StoredReflection> made;
  // Three reflections are stored by now, so the new one is picked out by its id.
  for (const auto& r : ctx().fetch<StoredReflection>()) {
    if (r->id == kID) made = r;
  }
  ASSERT_TRUE(made);
  EXPECT_EQ(made->question, QString());
  EXPECT_GE(made->createdAt, before.addMSecs(-1));
  EXPECT_FALSE(needsPush(*made));
}

}  // namespace
}  // namespace dravin
