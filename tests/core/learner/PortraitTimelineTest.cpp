/*
 * Checks the timeline of a portrait: finished readings, first readings in a field, save milestones
 * and rises in reading level, listed newest first. The level tests feed evidence through a small
 * helper with its own clock, so that the order of the calls is the order in time and the returned
 * time can be compared with an event's date. The last test runs the incremental tally beside the
 * full estimate over a long random history and requires the same level and count after each
 * record.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

#include "Portrait.h"
#include "core/learner/EvidenceTally.h"
#include "core/learner/LearnerModel.h"
#include "support/PrintTo.h"

namespace dravin {
namespace {

using namespace dravin::test;
using Event = LearnerPortrait::Event;

// Reading evidence one hour apart, from a start in February.
class Sections {
 public:
  explicit Sections(PortraitRecords& records, QString language = QStringLiteral("en"))
      : records_(records), language_(std::move(language)) {}
  // Moves the clock on by an hour before stamping each record, so the very first one falls at 9:00
  // and later calls continue where the last one stopped. The result is the time of the last record
  // added, which is the date expected of an event that this record triggers.
  QDateTime add(const char* kind, const char* level, int n = 1, const char* producer = "reading-rule@1") {
    for (int i = 0; i < n; ++i) {
      Observation o;
      o.kind = QString::fromLatin1(kind);
      o.level = QString::fromLatin1(level);
      o.language = language_;
      o.producer = QString::fromLatin1(producer);
      o.observedAt = at_ = at_.addSecs(3600);
      records_.evidence(o);
    }
    return at_;
  }

 private:
  PortraitRecords& records_;
  QString language_;
  QDateTime at_ = at(2026, 2, 1, 8);
};

TEST(PortraitTimeline, FinishedReadingsNewFieldsAndMilestonesNewestFirst) {
  PortraitRecords records;
  const auto older = records.reading(at(2026, 1, 5), QStringLiteral("Économie"), QStringLiteral("article"),
                                     at(2026, 1, 9));
  records.reading(at(2026, 1, 7), QStringLiteral("economie"));
  records.reading(at(2026, 1, 8), QStringLiteral("\n \n"));
  records.reading(at(2026, 1, 6), QStringLiteral("Comparative literature of the late nineteenth century"));
  // The saves run backwards from 20 January to the 11th, so the tenth in time is the one added
  // first. The milestone has to carry its date, the 20th.
  for (int i = 0; i < 10; ++i) records.word(QStringLiteral("w%1").arg(i), at(2026, 1, 20 - i));
  const auto events = records.portrait().timeline();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], (Event{QStringLiteral("saved:10"), at(2026, 1, 20), QStringLiteral("Saved 10 words and phrases"),
                              std::nullopt}));
  EXPECT_EQ(events[1], (Event{QStringLiteral("finished:") + older->id.toString(QUuid::WithoutBraces).toUpper(),
                              at(2026, 1, 9), QStringLiteral("Finished a reading"), older->title}));
  EXPECT_EQ(events[2].id, QStringLiteral("field:comparative literature of the late ninet"));
  EXPECT_EQ(events[2].subject, QStringLiteral("Comparative literature of the late ninet"));
  // The field event keeps the date and spelling of the earliest reading. The one on 7 January
  // folds to the same key and adds no event, and neither does the blank topic.
  EXPECT_EQ(events[3], (Event{QStringLiteral("field:economie"), at(2026, 1, 5), QStringLiteral("Explored a new field"),
                              QStringLiteral("Économie")}));
  EXPECT_TRUE(events[1].id.contains(QRegularExpression(QStringLiteral("^finished:[0-9A-F-]{36}$"))));
}

TEST(PortraitTimeline, SaveMilestones) {
  PortraitRecords nine;
  for (int i = 0; i < 9; ++i) nine.word(QStringLiteral("w%1").arg(i), at(2026, 1, 1 + i));
  EXPECT_TRUE(nine.portrait().timeline().empty());
  PortraitRecords many;
  // The words go in newest first, an hour apart. Counted by time, the tenth save is at the start
  // plus 9 hours, which the last expectation checks.
  for (int i = 0; i < 1000; ++i) many.word(QStringLiteral("w%1").arg(i), at(2025, 1, 1).addSecs(3600 * (999 - i)));
  const auto events = many.portrait().timeline();
  QStringList ids;
  for (const Event& e : events) ids << e.id;
  EXPECT_EQ(ids, (QStringList{"saved:1000", "saved:500", "saved:250", "saved:100", "saved:50", "saved:10"}));
  EXPECT_EQ(events.back().date, at(2025, 1, 1).addSecs(3600 * 9));
}

TEST(PortraitTimeline, LevelUpsNeedThreeCountedRecords) {
  PortraitRecords records;
  Sections sections(records);
  sections.add("supports", "A2");
  sections.add("insufficient", "C1", 3);  // says nothing, so counts for nothing
  sections.add("supports", "C1");
  // Only the A2 and the C1 record count, one short of three, so the apparent rise is not reported.
  EXPECT_TRUE(records.portrait(at(2026, 3, 1)).timeline().empty());
}

TEST(PortraitTimeline, ARiseFromB1ToB2) {
  PortraitRecords records;
  Sections sections(records);
  sections.add("supports", "B1", 3);
  sections.add("supports", "B2");
  // The first B2 record is not enough; the second one lifts the level, and its time is the event's
  // date. Reaching B1 at the start gives no event, since there was no earlier level to rise from.
  const QDateTime rose = sections.add("supports", "B2");
  const auto events = records.portrait(at(2026, 3, 1)).timeline();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (Event{QStringLiteral("level:en:B2"), rose, QStringLiteral("Reading level up"), QStringLiteral("B2")}));
}

TEST(PortraitTimeline, AJumpOverALevelGivesOneEvent) {
  PortraitRecords records;
  Sections sections(records);
  sections.add("supports", "A2", 3);
  sections.add("supports", "B2", 2);
  const auto events = records.portrait(at(2026, 3, 1)).timeline();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].subject, QStringLiteral("B2"));
}

TEST(PortraitTimeline, ARiseAgainReplacesTheEarlierOneAndAFallRemovesIt) {
  PortraitRecords records;
  Sections sections(records);
  sections.add("supports", "A2", 3);
  sections.add("supports", "B1", 2);  // up to B1
  sections.add("contradicts", "B1", 2);  // back to A2
  sections.add("supports", "B1");
  const QDateTime again = sections.add("supports", "B1");  // B1 once more
  // Support for a level already reached must leave the date of the rise alone.
  sections.add("supports", "B1");
  auto events = records.portrait(at(2026, 3, 1)).timeline();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, QStringLiteral("level:en:B1"));
  EXPECT_EQ(events[0].date, again);

  // Three contradictions push the level back below B1, and the event goes with it: the timeline
  // keeps a rise only while it still holds.
  sections.add("contradicts", "B1", 3);
  events = records.portrait(at(2026, 3, 1)).timeline();
  EXPECT_TRUE(events.empty());
}

TEST(PortraitTimeline, RetiredProducersNeverCountAndEverySourceDoes) {
  PortraitRecords records;
  Sections sections(records);
  sections.add("supports", "A2", 3, "user:declared");
  sections.add("supports", "C1", 3, "user:declared");
  EXPECT_TRUE(records.portrait(at(2026, 3, 1)).timeline().empty());
  // The six declared records before this would have shown a rise from A2 to C1 if they counted.
  // These five do count, although they come from answers and not from the reading rule.
  sections.add("supports", "A2", 3, "user:easy");
  sections.add("supports", "B1", 2, "user:right");
  const auto events = records.portrait(at(2026, 3, 1)).timeline();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, QStringLiteral("level:en:B1"));
}

TEST(PortraitTimeline, TwoLanguagesNameTheirLevelUps) {
  PortraitRecords records;
  Sections english(records);
  english.add("supports", "A2", 3);
  english.add("supports", "B1", 2);
  Sections german(records, QStringLiteral("de"));
  german.add("supports", "B1", 3);
  german.add("supports", "B2", 2);
  const auto events = records.portrait(at(2026, 3, 1)).timeline();
  ASSERT_EQ(events.size(), 2u);
  // Both helpers start their clocks at the same time and add five records, so the two rises can
  // share a date. Sorting keeps the test independent of the order between them.
  QStringList titles{events[0].title, events[1].title};
  titles.sort();
  EXPECT_EQ(titles, (QStringList{"English reading level up", "German reading level up"}));
  QStringList ids{events[0].id, events[1].id};
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"level:de:B2", "level:en:B1"}));
}

// The replay ages its sums as time moves on instead of estimating every
// prefix again; at each record it must agree with a fresh estimate.
TEST(PortraitTimeline, TheReplayAgreesWithAFreshEstimateAtEveryRecord) {
  // The fixed seed gives the same history on each run, so a failing index can be reproduced.
  std::mt19937 random(11);
  const char* kinds[] = {"supports", "supports", "contradicts", "boundary", "insufficient"};
  const char* levels[] = {"A2", "B1", "B2", "C1"};
  LearnerModel::Evidence history;  // oldest first
  QDateTime when = at(2025, 6, 1);
  for (int i = 0; i < 300; ++i) {
    // Gaps range from zero to just under six days, so records with the same time can occur too.
    when = when.addSecs(qint64(random() % (86400 * 6)));
    Observation o;
    o.kind = QString::fromLatin1(kinds[random() % 5]);
    o.level = QString::fromLatin1(levels[random() % 4]);
    o.weight = (random() % 4 + 1) * 0.5;
    o.observedAt = when;
    history.push_back(o.make());
  }
  EvidenceTally replay;
  for (size_t i = 0; i < history.size(); ++i) {
    // The sums so far are aged by the gap since the previous record before the new one goes in at
    // full weight. Added first, the new record would be aged by a gap that lies before it.
    if (i > 0) replay.decay(EvidenceTally::decayFactor(history[i - 1]->observedAt, history[i]->observedAt));
    replay.add(*history[i], 1.0);
    // The estimate wants the newest record first. Skipping size - 1 - i records from the back
    // starts at history[i] and runs down to history[0]; for i = 0 that is one record.
    LearnerModel::Evidence newestFirst(history.rbegin() + qsizetype(history.size() - 1 - i), history.rend());
    const SkillEstimate fresh = LearnerModel::estimate(newestFirst, history[i]->observedAt);
    ASSERT_EQ(replay.level(), fresh.level) << i;
    ASSERT_EQ(replay.kept(), fresh.evidenceCount) << i;
  }
}

}  // namespace
}  // namespace dravin
