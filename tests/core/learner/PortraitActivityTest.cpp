/*
 * Checks the activity part of the learner's portrait: tallies for the whole time, a month or an
 * interval, the headline made from them, and the counts per day. Each test adds records at chosen
 * Berlin times and reads the results from one portrait. The same records feed both the sums and
 * the days, so a record can add a day without adding to any sum. Months are counted from the
 * current one: 0 is this month and -1 the one before.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Portrait.h"
#include "support/PrintTo.h"

namespace dravin {
namespace {

using namespace dravin::test;
using Activity = LearnerPortrait::Activity;
using Headline = LearnerPortrait::Headline;

TEST(PortraitActivity, NoRecordsStartHere) {
  PortraitRecords records;
  const LearnerPortrait p = records.portrait();
  EXPECT_EQ(p.activityHeadline(), (Headline{QStringLiteral("Your activity starts here."),
                                            QStringLiteral("Read, save or practice, and it starts counting.")}));
  EXPECT_EQ(p.activity(), Activity{});
  EXPECT_EQ(p.activity(0), Activity{});
  // Days without records are listed with a count of 0, so the list has as many entries as were
  // asked for.
  const auto days = p.daily(28);
  ASSERT_EQ(days.size(), 28u);
  for (const auto& [day, count] : days) EXPECT_EQ(count, 0);
  EXPECT_TRUE(p.daily(0).empty());
}

TEST(PortraitActivity, WhatEachTallyCounts) {
  PortraitRecords records;
  records.word(QStringLiteral("a"), at(2026, 3, 2, 9));
  records.word(QStringLiteral("b"), at(2026, 2, 20));
  records.reading(at(2026, 2, 10), std::nullopt, QStringLiteral("article"), at(2026, 3, 3));
  records.reading(at(2026, 3, 1));
  records.section(at(2026, 3, 3), 90);
  records.section(at(2026, 2, 3), 40);
  Observation answer;
  answer.source = QStringLiteral("user");
  answer.dwellSeconds = 500;  // not reading evidence: the learner's own answer
  records.evidence(answer);
  records.practice(at(2026, 3, 2, 20), 300);
  records.practice(at(2026, 1, 2), 100);
  const LearnerPortrait p = records.portrait();
  // In order: words saved, readings finished, seconds read (90 + 40), seconds practiced (300 +
  // 100) and distinct days. The days are 1, 2 and 3 March, 3, 10 and 20 February, and 2 January.
  // Adding a reading and finishing it count as two days. The learner's own answer on 4 March adds
  // neither its 500 seconds nor a day.
  EXPECT_EQ(p.activity(), (Activity{2, 1, 130, 400, 7}));
  EXPECT_EQ(p.activity(0), (Activity{1, 1, 90, 300, 3}));
  EXPECT_EQ(p.activity(-1), (Activity{1, 0, 40, 0, 3}));
  EXPECT_EQ(p.activity(-2), (Activity{0, 0, 0, 100, 1}));
  // The interval covers 2 March alone: the word at 9:00 and the practice at 20:00 are inside,
  // while the section and the finished reading of 3 March are not.
  EXPECT_EQ(p.activity(LearnerPortrait::Interval{at(2026, 3, 2, 0), at(2026, 3, 3, 0)}), (Activity{1, 0, 0, 300, 1}));
  // A month the calendar cannot form holds nothing.
  EXPECT_EQ(p.activity(std::numeric_limits<int>::max()), Activity{});
  EXPECT_EQ(p.activity(std::numeric_limits<int>::min()), Activity{});
}

TEST(PortraitActivity, TheFirstInstantOfAMonthBelongsToThatMonthOnly) {
  PortraitRecords records;
  // Midnight is where March ends and April starts. The start of a month is included and its end is
  // not; otherwise this word would count in both months or in neither.
  records.word(QStringLiteral("april"), QDateTime(QDate(2026, 4, 1), QTime(0, 0), berlin()));
  const LearnerPortrait p = records.portrait(at(2026, 4, 15));
  EXPECT_EQ(p.activity(0).saved, 1);
  EXPECT_EQ(p.activity(-1).saved, 0);
  EXPECT_EQ(p.activity(0).days, 1);
  EXPECT_EQ(p.activity(-1).days, 0);
}

TEST(PortraitActivity, OnlyPracticeRunsStillCountDays) {
  PortraitRecords records;
  records.practice(at(2026, 3, 1, 8), 20);
  records.practice(at(2026, 3, 1, 21), 20);
  records.practice(at(2026, 3, 3, 8), 10);
  const LearnerPortrait p = records.portrait();
  // Two runs on 1 March make one day. The 50 seconds in all stay below a minute, so the headline
  // speaks of days instead of time.
  EXPECT_EQ(p.activity().days, 2);
  EXPECT_EQ(p.activityHeadline().title, QStringLiteral("You've shown up 2 days with Dravin."));
  EXPECT_EQ(p.activityHeadline().detail, QStringLiteral("Since you started on Mar 1."));
}

TEST(PortraitActivity, Headlines) {
  struct Case {
    const char* name;
    std::vector<std::pair<QDateTime, double>> practice;  // start, seconds
    Headline headline;
  };
  // The title shows time from 60 seconds in all, and days below that. The detail says since when
  // if all the days, or none, fall in this month. Otherwise it speaks of this month, in minutes if
  // there is at least one and in days if not: 89 of 119 seconds give "1m of it", while 10 of 4010
  // give "Active 2 days". The start date names its year just when that is not the current one.
  const Case cases[] = {
      {"one day only", {{at(2026, 3, 2), 10}}, {"You've shown up once with Dravin.", "Since you started on Mar 2."}},
      {"exactly a minute in all", {{at(2026, 3, 2), 30}, {at(2026, 2, 2), 30}},
       {"You've learned for 1m with Dravin.", "Active 1 day this month."}},
      {"59.9 seconds are no minute", {{at(2026, 3, 2), 29.9}, {at(2026, 2, 2), 30}},
       {"You've shown up 2 days with Dravin.", "1 of those days was this month."}},
      {"119 seconds are still a minute", {{at(2026, 3, 2), 89}, {at(2026, 2, 2), 30}},
       {"You've learned for 1m with Dravin.", "1m of it this month."}},
      {"days this month without time", {{at(2026, 3, 2), 5}, {at(2026, 3, 3), 5}, {at(2025, 12, 30), 5}},
       {"You've shown up 3 days with Dravin.", "2 of those days were this month."}},
      {"days this month with time", {{at(2026, 3, 2), 5}, {at(2026, 3, 3), 5}, {at(2025, 12, 30), 4000}},
       {"You've learned for 1h 6m with Dravin.", "Active 2 days this month."}},
      {"every day this month: since when", {{at(2026, 3, 2), 100}, {at(2026, 3, 3), 100}},
       {"You've learned for 3m with Dravin.", "Since you started on Mar 2."}},
      {"nothing this month: since an earlier year", {{at(2025, 12, 30), 100}, {at(2026, 2, 3), 100}},
       {"You've learned for 3m with Dravin.", "Since you started on Dec 30, 2025."}},
  };
  for (const Case& c : cases) {
    // A new notebook for each case keeps the practice of one from adding to the next.
    PortraitRecords records;
    for (const auto& [start, seconds] : c.practice) records.practice(start, seconds);
    EXPECT_EQ(records.portrait().activityHeadline(), c.headline) << c.name;
  }
}

TEST(PortraitActivity, DurationsInWholeMinutes) {
  EXPECT_EQ(LearnerPortrait::duration(59), QStringLiteral("0m"));
  // Started minutes are cut off, not rounded, so 119 seconds are 1m.
  EXPECT_EQ(LearnerPortrait::duration(119), QStringLiteral("1m"));
  EXPECT_EQ(LearnerPortrait::duration(3599), QStringLiteral("59m"));
  EXPECT_EQ(LearnerPortrait::duration(3600), QStringLiteral("1h 0m"));
  EXPECT_EQ(LearnerPortrait::duration(3900), QStringLiteral("1h 5m"));
  // Hours don't turn into days: 90061 seconds are 25 * 3600 + 61, so 25h 1m.
  EXPECT_EQ(LearnerPortrait::duration(90061), QStringLiteral("25h 1m"));
}

TEST(PortraitActivity, DailyCountsEndToday) {
  PortraitRecords records;
  // Across the night the clocks go forward (29 March 2026, 02:00 to 03:00).
  records.word(QStringLiteral("a"), at(2026, 3, 29, 1));
  records.word(QStringLiteral("b"), at(2026, 3, 29, 23, 59));
  records.practice(at(2026, 3, 29, 12), 60);
  records.reflection(at(2026, 3, 31, 0, 1));
  records.word(QStringLiteral("c"), at(2026, 3, 20));
  // The same records are read just after midnight and just before the next one, because the window
  // must depend on the date and not on the hour. The reflection at 0:01 lies before both times.
  for (const QDateTime& now : {at(2026, 3, 31, 0, 5), at(2026, 3, 31, 23, 55)}) {
    const auto days = records.portrait(now).daily(7);
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days.back().first, QDateTime(QDate(2026, 3, 31), QTime(0, 0), berlin()));
    EXPECT_EQ(days.back().second, 1);
    // Seven days ending on 31 March start on 25 March, so index 4 is the 29th. That day has just
    // 23 hours: adding 24 hours to its midnight would land at 1:00 on the 30th, so the days must
    // be stepped by date. Its 3 are two words and one practice, and the word of 20 March lies
    // before the window.
    EXPECT_EQ(days[4].first, QDateTime(QDate(2026, 3, 29), QTime(0, 0), berlin()));
    EXPECT_EQ(days[4].second, 3);
    EXPECT_EQ(days[5].second, 0);
    EXPECT_EQ(days.front().first, QDateTime(QDate(2026, 3, 25), QTime(0, 0), berlin()));
  }
}

}  // namespace
}  // namespace dravin
