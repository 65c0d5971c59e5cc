/*
 * Checks how reviews are scheduled: how a track moves along its ladder, which due date each step
 * gives, and how a reflection derives its follow-up date from its creation time. Dates are built
 * as local times because the intervals count calendar days, not blocks of 24 hours. The two differ
 * only across a clock change, so one test places its dates around one.
 */
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredReflection.h"

#include <gtest/gtest.h>

#include "support/PrintTo.h"

namespace dravin {
namespace {

// The tests run in Europe/Berlin: summer time starts on 30 March 2025 at 02:00.
QDateTime berlin(int month, int day, int hour) {
  return QDateTime(QDate(2025, month, day), QTime(hour, 15), Qt::LocalTime);
}

TEST(ReviewTrack, NewTrackStartsOnTheFirstStep) {
  const QDateTime due = berlin(3, 1, 9);
  ReviewTrack track(QStringLiteral("content:1"), due);
  EXPECT_EQ(track.key, QStringLiteral("content:1"));
  EXPECT_EQ(track.step, 0);
  EXPECT_EQ(track.dueAt, due);
  EXPECT_EQ(track.lastAt, std::nullopt);
  EXPECT_EQ(track.syncedFingerprint, std::nullopt);
  // The step is the index into this ladder and the entry is the number of days to wait, so step 1
  // means 3 days.
  EXPECT_EQ(ReviewTrack::ladder, (std::array<int, 5>{1, 3, 7, 21, 60}));
}

TEST(ReviewTrack, AdvanceMovesAlongTheLadderInCalendarDays) {
  const QDateTime now = berlin(3, 10, 9);
  struct Case {
    const char* name;
    int from, by, step, days;
  };
  // Steps are held between 0 and 4. From step 3 a change of 2 would give 5, so it stops at 4 and
  // waits 60 days. The last case needs care because 1 plus the largest int does not fit an int.
  const Case cases[] = {
      {"one up from the start", 0, 1, 1, 3},   {"capped at the top", 3, 2, 4, 60},
      {"stays at the top", 4, 1, 4, 60},       {"down to the start", 3, -5, 0, 1},
      {"no change reschedules", 2, 0, 2, 7},   {"any large drop", 4, -4, 0, 1},
      {"a huge change does not overflow", 1, std::numeric_limits<int>::max(), 4, 60},
  };
  for (const auto& c : cases) {
    // The old due date lies 30 days back, so counting the interval from it instead of from now
    // would fail.
    ReviewTrack track(QStringLiteral("k"), now.addDays(-30));
    track.step = c.from;
    track.advance(c.by, now);
    EXPECT_EQ(track.step, c.step) << c.name;
    EXPECT_EQ(track.lastAt, now) << c.name;
    EXPECT_EQ(track.dueAt.toLocalTime(), now.addDays(c.days)) << c.name;
  }
}

TEST(ReviewTrack, DueDateKeepsTheTimeOfDayAcrossADaylightSavingChange) {
  const QDateTime now = berlin(3, 28, 9);  // Friday before the change, 09:15 CET
  ReviewTrack track(QStringLiteral("k"), now);
  track.advance(1, now);  // three days later, after the change
  EXPECT_EQ(track.dueAt.toLocalTime().time(), QTime(9, 15));
  EXPECT_EQ(track.dueAt.toLocalTime().date(), QDate(2025, 3, 31));
  // That is 255600 seconds instead of 259200.
  EXPECT_EQ(now.secsTo(track.dueAt), 3 * 24 * 3600 - 3600) << "one hour fewer than three whole days";
}

TEST(StoredReflection, ApplyCheckIsThreeCalendarDaysAfterCreation) {
  const QUuid reading = QUuid::createUuid();
  StoredReflection r(QStringLiteral("What was the main idea of this section?"), QStringLiteral("Rivers"),
                     QStringLiteral("Water shapes land"), QStringLiteral("Rivers · Source"), reading);
  EXPECT_FALSE(r.id.isNull());
  EXPECT_EQ(r.takeaway, QStringLiteral("Water shapes land"));
  EXPECT_EQ(r.readingID, reading);
  ASSERT_TRUE(r.applyCheckDue);
  EXPECT_EQ(r.applyCheckDue->toLocalTime(), r.createdAt.toLocalTime().addDays(3));
  EXPECT_FALSE(r.appliedRaw || r.graspRaw || r.syncedFingerprint || r.spoken);
}

}  // namespace
}  // namespace dravin
