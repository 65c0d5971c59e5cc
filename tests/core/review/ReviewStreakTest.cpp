/*
 * Pins down how a review streak grows, survives one missed day, restarts and is stored, and which
 * analytics events it sends. Most tests use a fixture that feeds completions at chosen Berlin
 * times into a streak, then read back the outcome, the day lists or the raw stored values. The
 * streak keeps its state in the Defaults store it was built on, so a test can write keys directly,
 * swap in a fresh store, or build up history by completing days in order. History can also come in
 * by merging day texts, which replays the full list of study days, or by seeding from a stored
 * length and last day.
 */
#include "core/review/ReviewStreak.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/review/StreakAnalytics.h"
#include "platform/defaults/Defaults.h"
#include "support/Services.h"

namespace dravin {
namespace {

using Outcome = ReviewStreak::Outcome;

// The zone is passed explicitly, so the day a time falls on does not depend on the zone of the
// machine that runs the tests.
const QTimeZone kBerlin("Europe/Berlin");
const QDate kDay0(2026, 3, 1);

// Day n after 1 March 2026, at the given hour in Berlin.
QDateTime day(int n, int hour = 9, int minute = 0) { return QDateTime(kDay0.addDays(n), QTime(hour, minute), kBerlin); }
// Midnight in Berlin is the form in which the streak hands back its last review day and its frozen
// days. Study days are lists of texts instead, as text() builds them.
QDateTime startOf(int n) { return QDateTime(kDay0.addDays(n), QTime(0, 0), kBerlin); }
QString text(int n) { return kDay0.addDays(n).toString(QStringLiteral("yyyy-MM-dd")); }
QStringList texts(std::initializer_list<int> days) {
  QStringList out;
  for (int n : days) out << text(n);
  return out;
}

// GoogleTest builds a new fixture object for each test, so no streak carries over from one test to
// the next. Members are initialised in the order they are declared: services must stay above the
// reference into it, and both above the streak built from them.
class ReviewStreakTest : public ::testing::Test {
 protected:
  // The streak kept in `d` from now on.
  void use(Defaults& d) { streak = std::make_unique<ReviewStreak>(d); }
  // Counts a review at the given time by the Berlin calendar, on whichever store use() was last
  // given.
  Outcome complete(const QDateTime& when) { return streak->noteCompleted(when, berlin); }

  test::Services services;
  Defaults& defaults = services.defaults;
  std::unique_ptr<ReviewStreak> streak = std::make_unique<ReviewStreak>(defaults);
  const Calendar berlin{kBerlin};
};

TEST_F(ReviewStreakTest, CompletionsDayByDay) {
  struct Step {
    QDateTime when;
    // In order: the streak's length, whether this completion counted a new day, whether it spent
    // the freeze, the milestone reached, and the freezes left.
    Outcome expected;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // The length counts studied days, not bridged ones. With reviews on days 0, 2, 3 and 5, day 2
  // spends the freeze on day 1, day 3 restores it, and day 5 spends it on day 4, which gives a
  // length of 4. Leave out day 3 and a review on day 4 finds no freeze, so the length falls back
  // to 1.
  const Case cases[] = {
      {"first completion ever", {{day(0), {1, true, false, std::nullopt, 1}}}},
      {"a second completion the same day changes nothing",
       {{day(0, 8), {1, true, false, std::nullopt, 1}}, {day(0, 23, 59), {1, false, false, std::nullopt, 1}}}},
      {"the next day adds one",
       {{day(0), {1, true, false, std::nullopt, 1}}, {day(1, 0, 1), {2, true, false, std::nullopt, 1}}}},
      {"one missed day spends the freeze",
       {{day(0), {1, true, false, std::nullopt, 1}}, {day(2), {2, true, true, std::nullopt, 0}}}},
      {"another single missed day right after restarts",
       {{day(0), {1, true, false, std::nullopt, 1}},
        {day(2), {2, true, true, std::nullopt, 0}},
        {day(4), {1, true, false, std::nullopt, 1}}}},
      {"a counted day brings the freeze back",
       {{day(0), {1, true, false, std::nullopt, 1}},
        {day(2), {2, true, true, std::nullopt, 0}},
        {day(3), {3, true, false, std::nullopt, 1}},
        {day(5), {4, true, true, std::nullopt, 0}}}},
      {"two missed days restart even with a freeze",
       {{day(0), {1, true, false, std::nullopt, 1}}, {day(3), {1, true, false, std::nullopt, 1}}}},
      {"a clock set back restarts",
       {{day(5), {1, true, false, std::nullopt, 1}}, {day(3), {1, true, false, std::nullopt, 1}}}},
  };
  for (const auto& c : cases) {
    // A new store for each case keeps the days counted in one case out of the next.
    Defaults fresh;
    use(fresh);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(complete(c.steps[i].when), c.steps[i].expected) << c.name << ", step " << i + 1;
    }
    // The last day follows the latest completion even backwards: after day 5 and then day 3, it is
    // midnight of day 3.
    EXPECT_EQ(streak->lastReviewDay(), berlin.startOfDay(c.steps.back().when)) << c.name;
  }
  // The store of the last case ended with its loop pass, so the streak goes back to the store that
  // lives as long as the fixture.
  use(defaults);
}

TEST_F(ReviewStreakTest, EveryTouchedDayIsAStudyDayOnce) {
  complete(day(0, 8));
  complete(day(0, 20));
  complete(day(2));  // freeze: day 1 is bridged, not studied
  complete(day(3));
  EXPECT_EQ(streak->studyDays(), texts({0, 2, 3}));
  EXPECT_EQ(streak->frozenDays(), QList<QDateTime>{startOf(1)});
}

TEST_F(ReviewStreakTest, MilestonesAt7And30And100Only) {
  test::RecordingAnalytics& analytics = services.events;
  QList<int> milestones;
  // Days 0 to 200 bring the length to 201, so the run passes 200 without a fourth milestone. It
  // also crosses the spring clock change at day 28, 29 March, without a break.
  for (int n = 0; n < 201; ++n) {
    const auto outcome = complete(day(n));
    if (outcome.milestone) milestones << *outcome.milestone;
    // Counted days send streak_extended too, which is why the loop below picks out the milestone
    // events by name.
    StreakAnalytics::record(services.analytics, outcome, StreakAnalytics::Trigger::Review);
  }
  EXPECT_EQ(milestones, (QList<int>{7, 30, 100}));
  QList<int> sent;
  for (const auto& [name, properties] : analytics.events) {
    if (name == QLatin1String("streak_milestone")) sent << properties.value(QStringLiteral("days")).toInt();
  }
  EXPECT_EQ(sent, (QList<int>{7, 30, 100}));
  EXPECT_EQ(streak->currentDays(day(200), berlin), 201);
}

TEST_F(ReviewStreakTest, DaysCountAcrossAChangeOfTheClocks) {
  // 29 March 2026 has 23 hours in Berlin, 25 October 25 hours.
  const QDateTime spring[] = {QDateTime(QDate(2026, 3, 28), QTime(23, 30), kBerlin),
                              QDateTime(QDate(2026, 3, 29), QTime(23, 30), kBerlin),
                              QDateTime(QDate(2026, 3, 30), QTime(0, 10), kBerlin)};
  // Only 23 hours pass between the first two times and 40 minutes between the last two, yet each
  // is a new calendar day. Counting in blocks of 24 hours would miss both steps.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(complete(spring[i]).days, i + 1);
  EXPECT_EQ(streak->currentDays(QDateTime(QDate(2026, 3, 31), QTime(23, 59), kBerlin), berlin), 3);

  Defaults autumn;
  use(autumn);
  // The next completion comes 48 hours later, because 25 October has an extra hour, but it is only
  // one calendar day on. Dividing hours by 24 would see a missed day here.
  complete(QDateTime(QDate(2026, 10, 24), QTime(0, 30), kBerlin));
  EXPECT_EQ(complete(QDateTime(QDate(2026, 10, 25), QTime(23, 30), kBerlin)).days, 2);
  EXPECT_EQ(complete(QDateTime(QDate(2026, 10, 26), QTime(0, 5), kBerlin)).days, 3);
  EXPECT_EQ(streak->studyDays(), (QStringList{"2026-10-24", "2026-10-25", "2026-10-26"}));
  use(defaults);
}

TEST_F(ReviewStreakTest, TheStreakShownToday) {
  struct Case {
    const char* name;
    std::optional<int> lastDay;  // days after day 0
    int freezes;
    int expected;
  };
  const Case cases[] = {
      {"no last day", std::nullopt, 1, 0},  {"today", 10, 1, 4},        {"yesterday", 9, 0, 4},
      {"two days ago with a freeze", 8, 1, 4}, {"two days ago without one", 8, 0, 0}, {"three days ago", 7, 1, 0},
      {"a last day in the future", 12, 0, 4},
  };
  for (const auto& c : cases) {
    Defaults d;
    // The streak is built before the values are written, so the expected results need it to read
    // the store when asked and not when constructed.
    use(d);
    d.setInteger(QStringLiteral("dravin.streak.days"), 4);
    d.setInteger(QStringLiteral("dravin.streak.freezes"), c.freezes);
    if (c.lastDay) d.setDate(QStringLiteral("dravin.streak.lastDay"), startOf(*c.lastDay));
    // It is 18:00 on day 10. With day 8 as the last day only day 9 is missed, so the 4 still shows
    // while a freeze is left; with day 7 two days are missed and one freeze is not enough. A last
    // day in the future keeps its length when shown, although completing a review before the last
    // day restarts the streak.
    EXPECT_EQ(streak->currentDays(day(10, 18), berlin), c.expected) << c.name;
  }
  use(defaults);
}

// A value stored under the right key with the wrong type counts as absent, and is not converted.
// The text "0" therefore leaves the default of one freeze, and the text "12" does not lengthen the
// streak: the next completion is reported as a first one.
TEST_F(ReviewStreakTest, StoredValuesOfAnotherTypeReadAsDefaults) {
  defaults.setText(QStringLiteral("dravin.streak.days"), QStringLiteral("12"));
  defaults.setText(QStringLiteral("dravin.streak.freezes"), QStringLiteral("0"));
  defaults.setInteger(QStringLiteral("dravin.streak.lastDay"), 5);
  defaults.setTextList(QStringLiteral("dravin.streak.frozenDays"), {QStringLiteral("2026-03-01")});
  EXPECT_EQ(streak->freezes(), 1);
  EXPECT_FALSE(streak->lastReviewDay());
  EXPECT_TRUE(streak->frozenDays().isEmpty());
  EXPECT_EQ(complete(day(0)), (Outcome{1, true, false, std::nullopt, 1}));
}

TEST_F(ReviewStreakTest, FrozenDaysOlderThan21DaysAreDropped) {
  complete(day(0));
  complete(day(2));  // bridges day 1
  // The unbroken run restores the freeze spent on day 1 and leaves day 26 as the only missed day
  // before day 27. Without it the gap would be too long to bridge and the streak would restart.
  for (int n = 3; n <= 25; ++n) complete(day(n));
  complete(day(27));  // bridges day 26; day 1 is now older than 21 days
  EXPECT_EQ(streak->frozenDays(), QList<QDateTime>{startOf(26)});
}

TEST_F(ReviewStreakTest, DayTexts) {
  EXPECT_EQ(ReviewStreak::dayString(QDateTime(QDate(2026, 3, 1), QTime(0, 30), kBerlin), berlin), "2026-03-01");
  // The calendar decides the day, not the time's own zone: 23:30 UTC is already 00:30 on 1 March
  // in Berlin.
  EXPECT_EQ(ReviewStreak::dayString(QDateTime(QDate(2026, 2, 28), QTime(23, 30), QTimeZone::utc()), berlin), "2026-03-01");
  EXPECT_EQ(ReviewStreak::dayString(QDateTime(QDate(987, 1, 2), QTime(12, 0), kBerlin), berlin), "0987-01-02");
  // An invalid time gives a text of zeros in the usual shape, which names no real date.
  EXPECT_EQ(ReviewStreak::dayString(QDateTime(), berlin), "0000-00-00");

  struct Case {
    const char* text;
    std::optional<QDate> expected;
  };
  // The rows fit one rule: split at the hyphens, drop the parts that are not plain numbers, and
  // accept exactly three numbers that form a real date. So "2026-x-03-01" passes, "2026-03-01-05"
  // has one number too many, and "2026- 03-01" loses its month to the space.
  const Case cases[] = {
      {"2026-03-01", QDate(2026, 3, 1)}, {"2026-3-1", QDate(2026, 3, 1)},     {"2026--03-01", QDate(2026, 3, 1)},
      {"2026-03-01-", QDate(2026, 3, 1)}, {"2026-x-03-01", QDate(2026, 3, 1)}, {"2026-03", std::nullopt},
      {"2026-03-01-05", std::nullopt},    {"2026-02-30", std::nullopt},       {"2026-13-01", std::nullopt},
      {"2026- 03-01", std::nullopt},      {"", std::nullopt},                 {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto date = ReviewStreak::date(QString::fromLatin1(c.text), berlin);
    if (c.expected) {
      EXPECT_EQ(date, QDateTime(*c.expected, QTime(0, 0), kBerlin)) << c.text;
    } else {
      EXPECT_FALSE(date) << c.text;
    }
  }
}

TEST_F(ReviewStreakTest, SeedingRebuildsTheStoredStreakOnce) {
  defaults.setInteger(QStringLiteral("dravin.streak.days"), 5);
  defaults.setDate(QStringLiteral("dravin.streak.lastDay"), startOf(10));
  // The frozen day is stored an hour after midnight, so it has to be matched by calendar day and
  // not by exact time.
  defaults.setDateList(QStringLiteral("dravin.streak.frozenDays"), {startOf(8).addSecs(3600)});
  defaults.setTextList(QStringLiteral("dravin.streak.studyDays"), {text(2)});
  // Walks back from day 10 until five studied days are found: 10, 9, 7, 6 and 5, passing over
  // frozen day 8. Day 2, already in the list, is kept.
  streak->seedStudyDaysIfNeeded(berlin);
  // Five studied days over six calendar days: day 8 was bridged.
  EXPECT_EQ(streak->studyDays(), texts({2, 5, 6, 7, 9, 10}));
  EXPECT_EQ(defaults.boolean(QStringLiteral("dravin.streak.studyDays.seeded")), true);

  // A longer stored length would add more days if seeding ran again; the flag set by the first
  // call prevents that.
  defaults.setInteger(QStringLiteral("dravin.streak.days"), 9);
  streak->seedStudyDaysIfNeeded(berlin);  // already seeded
  EXPECT_EQ(streak->studyDays(), texts({2, 5, 6, 7, 9, 10}));
}

// The flag is set even when there is nothing to rebuild, so one call settles the matter for that
// store.
TEST_F(ReviewStreakTest, SeedingWithoutAStreakOnlySetsTheFlag) {
  struct Case {
    const char* name;
    std::optional<int> days;
    bool hasLastDay;
  };
  const Case cases[] = {{"no last day", 5, false}, {"zero days", 0, true}, {"negative days", -3, true}};
  for (const auto& c : cases) {
    Defaults d;
    use(d);
    if (c.days) d.setInteger(QStringLiteral("dravin.streak.days"), *c.days);
    if (c.hasLastDay) d.setDate(QStringLiteral("dravin.streak.lastDay"), startOf(4));
    streak->seedStudyDaysIfNeeded(berlin);
    EXPECT_TRUE(streak->studyDays().isEmpty()) << c.name;
    EXPECT_EQ(d.boolean(QStringLiteral("dravin.streak.studyDays.seeded")), true) << c.name;
  }
  use(defaults);
}

TEST_F(ReviewStreakTest, PushedStudyDays) {
  complete(day(0));
  complete(day(1));
  complete(day(2));
  EXPECT_EQ(streak->unpushedStudyDays(), texts({0, 1, 2}));
  // The days are given out of order and stored in order, as the last check shows.
  streak->markStudyDaysPushed(texts({1, 0}));
  EXPECT_EQ(streak->unpushedStudyDays(), texts({2}));
  EXPECT_EQ(defaults.textList(QStringLiteral("dravin.streak.studyDays.pushed")), texts({0, 1}));
}

TEST_F(ReviewStreakTest, MergingOnlyKnownDaysChangesNothingButMarksThemPushed) {
  complete(day(0));
  complete(day(1));
  // The result tells whether the study days changed, not whether anything was stored: day 1 was
  // known already, so the call returns false but still takes it off the unpushed list.
  EXPECT_FALSE(streak->mergeStudyDays(texts({1}), day(1, 20), berlin));
  EXPECT_EQ(streak->unpushedStudyDays(), texts({0}));
  EXPECT_EQ(streak->currentDays(day(1, 20), berlin), 2);
}

TEST_F(ReviewStreakTest, MergingADayFromAnotherDeviceReplaysTheWholeHistory) {
  complete(day(0));
  complete(day(2));  // spent the freeze on day 1
  complete(day(3));
  ASSERT_EQ(streak->currentDays(day(3), berlin), 3);
  // The other device practised on day 1: no freeze was needed after all.
  EXPECT_TRUE(streak->mergeStudyDays(texts({1}), day(3, 20), berlin));
  EXPECT_EQ(streak->studyDays(), texts({0, 1, 2, 3}));
  // Replaying days 0 to 3 gives four studied days in a row, so the bridge over day 1 disappears
  // and the freeze count is 1. Adding one to the old length alone would leave day 1 listed as
  // frozen.
  EXPECT_EQ(streak->currentDays(day(3, 20), berlin), 4);
  EXPECT_EQ(streak->freezes(), 1);
  EXPECT_TRUE(streak->frozenDays().isEmpty());

  // A later day from the other device moves the streak on; a gap restarts it.
  EXPECT_TRUE(streak->mergeStudyDays(texts({4}), day(4, 20), berlin));
  EXPECT_EQ(streak->currentDays(day(4, 20), berlin), 5);
  EXPECT_TRUE(streak->mergeStudyDays(texts({9}), day(9, 20), berlin));
  EXPECT_EQ(streak->currentDays(day(9, 20), berlin), 1);
  EXPECT_EQ(streak->lastReviewDay(), startOf(9));
  // Days 1, 4 and 9 came in through merging and count as pushed, which leaves the days completed
  // here.
  EXPECT_TRUE(streak->unpushedStudyDays() == texts({0, 2, 3}));
}

TEST_F(ReviewStreakTest, PulledTextsThatAreNoCalendarDayAreDropped) {
  complete(day(0));
  complete(day(1));
  complete(day(2));
  // Merging is stricter than ReviewStreak::date(), which accepts "2026-3-1": here the short form
  // "2026-3-4" is refused, as are a leading space, a trailing line break and year 0, which QDate
  // does not have.
  const QStringList bad = {QStringLiteral("2026-03"),   QStringLiteral("2026-3-4"),   QStringLiteral("2026-02-30"),
                           QStringLiteral("2026-13-01"), QStringLiteral("26-03-04"),  QStringLiteral("2026-03-04T00:00:00Z"),
                           QStringLiteral(" 2026-03-04"), QStringLiteral("hello"),    QStringLiteral(""),
                           QStringLiteral("0000-01-01"), QStringLiteral("2026-03-04\n")};
  EXPECT_FALSE(streak->mergeStudyDays(bad, day(2, 20), berlin));
  EXPECT_EQ(streak->studyDays(), texts({0, 1, 2}));
  EXPECT_EQ(streak->currentDays(day(2, 20), berlin), 3);
  EXPECT_TRUE(defaults.textList(QStringLiteral("dravin.streak.studyDays.pushed")).value_or(QStringList{}).isEmpty());

  // Good rows among bad ones still arrive.
  EXPECT_TRUE(streak->mergeStudyDays(bad + texts({3}), day(3, 20), berlin));
  EXPECT_EQ(streak->studyDays(), texts({0, 1, 2, 3}));
  // Only the accepted day is marked as pushed; the refused texts leave no trace in the stored
  // lists.
  EXPECT_EQ(defaults.textList(QStringLiteral("dravin.streak.studyDays.pushed")), texts({3}));
}

TEST_F(ReviewStreakTest, ReplayIsAPureFunctionOfTheDays) {
  struct Case {
    const char* name;
    QStringList days;
    // In order: the length, the last day, the freezes left and the frozen days.
    ReviewStreak::Replayed expected;
  };
  // For days 0, 2 and 4 the freeze goes on day 1, so day 3 cannot be bridged and the streak
  // restarts at 1 with a new freeze, while day 1 stays in the frozen list. In the last row
  // "2026-3-2" and "2026-03-02" are the same day, so duplicates must be found by date and not by
  // text.
  const Case cases[] = {
      {"nothing", {}, {0, std::nullopt, 1, {}}},
      {"a run", texts({0, 1, 2}), {3, startOf(2), 1, {}}},
      {"out of order and repeated", texts({2, 0, 1, 1}), {3, startOf(2), 1, {}}},
      {"a bridged day", texts({0, 2, 3}), {3, startOf(3), 1, {startOf(1)}}},
      {"two bridges in a row restart", texts({0, 2, 4}), {1, startOf(4), 1, {startOf(1)}}},
      {"a long gap", texts({0, 1, 5}), {1, startOf(5), 1, {}}},
      {"texts that name no day are skipped", QStringList{"nope", text(0), "2026-02-30", text(1)}, {2, startOf(1), 1, {}}},
      {"one day in two forms counts once",
       QStringList{text(0), text(1), kDay0.addDays(1).toString(QStringLiteral("yyyy-M-d")), text(2)},
       {3, startOf(2), 1, {}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReviewStreak::replay(c.days, berlin), c.expected) << c.name;
  EXPECT_TRUE(streak->studyDays().isEmpty());  // nothing stored
}

TEST_F(ReviewStreakTest, ForgettingTheAccountClearsTheStreakForGood) {
  complete(day(0));
  complete(day(1));
  defaults.setInteger(QStringLiteral("dravin.streak.goal"), 30);
  streak->forgetAccount();
  EXPECT_EQ(streak->currentDays(day(1), berlin), 0);
  EXPECT_TRUE(streak->unpushedStudyDays().isEmpty());
  // The seeded flag is the one key that remains, and the goal set above is gone too. Without the
  // flag, the seeding call below would rebuild study days from the length and last day written
  // after the account was forgotten.
  EXPECT_EQ(defaults.allKeys(), QStringList{"dravin.streak.studyDays.seeded"});
  defaults.setInteger(QStringLiteral("dravin.streak.days"), 7);
  defaults.setDate(QStringLiteral("dravin.streak.lastDay"), startOf(1));
  streak->seedStudyDaysIfNeeded(berlin);
  EXPECT_TRUE(streak->studyDays().isEmpty());
}

TEST(StreakAnalytics, SendsTheStreakEventsOfAnExtendingOutcome) {
  struct Case {
    const char* name;
    std::optional<Outcome> outcome;
    StreakAnalytics::Trigger trigger;
    QStringList events;
  };
  const Case cases[] = {
      {"no outcome", std::nullopt, StreakAnalytics::Trigger::Review, {}},
      {"today already counted", Outcome{4, false, false, std::nullopt, 1}, StreakAnalytics::Trigger::Review, {}},
      {"a plain day", Outcome{4, true, false, std::nullopt, 1}, StreakAnalytics::Trigger::Reading, {"streak_extended"}},
      {"a freeze", Outcome{5, true, true, std::nullopt, 0}, StreakAnalytics::Trigger::Review,
       {"streak_extended", "streak_freeze_used"}},
      {"a milestone with a freeze", Outcome{30, true, true, 30, 0}, StreakAnalytics::Trigger::Review,
       {"streak_extended", "streak_freeze_used", "streak_milestone"}},
  };
  for (const auto& c : cases) {
    test::Services services;
    const test::RecordingAnalytics& analytics = services.events;
    const auto returned = StreakAnalytics::record(services.analytics, c.outcome, c.trigger);
    EXPECT_EQ(analytics.names(), c.events) << c.name;
    // A value comes back exactly in the cases that send events; with no outcome, or a day already
    // counted, the result is empty.
    EXPECT_EQ(returned.has_value(), !c.events.isEmpty()) << c.name;
  }

  test::Services services;
  const test::RecordingAnalytics& analytics = services.events;
  StreakAnalytics::record(services.analytics, Outcome{30, true, true, 30, 0}, StreakAnalytics::Trigger::Reading);
  // The lines below index three events, so the test has to stop here if fewer were sent.
  ASSERT_EQ(analytics.events.size(), 3);
  const QVariantMap extended = analytics.events[0].second;
  EXPECT_EQ(extended.value(QStringLiteral("days")), QVariant(30));
  EXPECT_EQ(extended.value(QStringLiteral("trigger")), QVariant(QStringLiteral("reading")));
  EXPECT_EQ(extended.value(QStringLiteral("used_freeze")), QVariant(true));
  EXPECT_EQ(analytics.events[1].second, (QVariantMap{{QStringLiteral("streak_days"), 30}}));
  EXPECT_EQ(analytics.events[2].second, (QVariantMap{{QStringLiteral("days"), 30}}));
}

}  // namespace
}  // namespace dravin
