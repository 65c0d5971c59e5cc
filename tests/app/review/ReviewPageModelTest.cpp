/*
 * Checks what the review page shows and when it changes screen. The first tests feed plain values
 * to the ReviewPage functions for the streak, the week strip, the mastery bar and the time spent.
 * The fixture then joins a page model to a real session, signal and router over a test store, with
 * a fixed time. Its tests drive the session or the router directly and watch the screen, the
 * request flag and the number of refreshes.
 */
#include "app/review/ReviewPageModel.h"

#include <gtest/gtest.h>

#include "app/library/Router.h"
#include "core/learner/LevelUp.h"
#include "core/practice/ApplicationState.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/ReviewSession.h"
#include "core/practice/ReviewSignal.h"
#include "core/review/PracticeFixtures.h"
#include "core/review/PracticeLog.h"
#include "core/review/ReviewRules.h"
#include "platform/speech/fake/FakeSpeechRecognition.h"
#include "core/notebook/NotebookStore.h"
#include "support/Services.h"

namespace dravin {
namespace {

using test::at;
using Mark = ReviewStreak::DayMark;
using LearnerStats::Mastery;
using ReviewPage::Screen;

// A fixed time zone, so that midnights and clock changes fall on the same days whatever machine
// runs the tests.
Calendar berlin() { return Calendar(test::berlinZone()); }

TEST(ReviewPageStreak, HeaderAndGoalByDays) {
  // The goal row is left out when there is no streak, no goal, or a goal of 0, which could not be
  // divided by. Past the goal both the text and the fraction stop at full: 9 days of 7 gives "7 of
  // 7 days" and 1.0.
  const struct {
    int days;
    std::optional<qint64> goal;
    ReviewPage::StreakHeader header;
    std::optional<ReviewPage::Goal> goalRow;
  } cases[] = {
      {0, 7, {"Start a streak", "Finish a section or a practice today.", false}, std::nullopt},
      {-2, 7, {"-2 day streak", "Finish a section or a practice today.", false}, std::nullopt},
      {1, std::nullopt, {"1 day streak", "Keep it going with one section or one practice.", true}, std::nullopt},
      {1, 0, {"1 day streak", "Keep it going with one section or one practice.", true}, std::nullopt},
      {3, 7, {"3 day streak", "Keep it going with one section or one practice.", true}, {{"3 of 7 days", 3.0 / 7}}},
      {9, 7, {"9 day streak", "Keep it going with one section or one practice.", true}, {{"7 of 7 days", 1.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    EXPECT_EQ(ReviewPage::streakHeader(c.days), c.header);
    EXPECT_EQ(ReviewPage::goal(c.days, c.goal), c.goalRow);
  }
}

QString marks(const QList<ReviewStreak::WeekDay>& strip) {
  QString out;
  for (const auto& day : strip) out += day.mark == Mark::Reviewed ? 'R' : day.mark == Mark::Frozen ? 'F' : 'o';
  return out;
}

TEST(ReviewPageStreak, WeekStrip) {
  // The strip starts at the first day of the streak and leaves the rest open; with no streak or no
  // last day it starts today. Ten days ending on the 20th show the last seven, from the 14th. A
  // frozen day takes a cell but is not counted: three days ending on the 20th with the 19th frozen
  // cover the 17th, 18th and 20th, so the strip starts on the 17th.
  const struct {
    const char* name;
    int days;
    std::optional<QDateTime> last;
    QList<QDateTime> frozen;
    QDateTime now;
    QString marks;
    QDateTime first;
  } cases[] = {
      {"no streak", 0, at(5, 20), {}, at(5, 20, 15), "ooooooo", at(5, 20, 0)},
      {"no last day", 3, std::nullopt, {}, at(5, 20, 15), "ooooooo", at(5, 20, 0)},
      {"three ending today", 3, at(5, 20, 8), {}, at(5, 20, 15), "RRRoooo", at(5, 18, 0)},
      {"ending yesterday", 2, at(5, 19, 8), {}, at(5, 20, 15), "RRooooo", at(5, 18, 0)},
      {"ten days", 10, at(5, 20, 8), {}, at(5, 20, 15), "RRRRRRR", at(5, 14, 0)},
      {"a bridged day", 3, at(5, 20, 8), {at(5, 19, 3)}, at(5, 20, 15), "RRFRooo", at(5, 17, 0)},
      {"across a month", 3, at(6, 1, 8), {}, at(6, 1, 15), "RRRoooo", at(5, 30, 0)},
      // The clocks went forward on 29 March: a day of 23 hours is one day.
      {"across the change of the clocks", 4, at(3, 30, 8), {}, at(3, 30, 15), "RRRRooo", at(3, 27, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto strip = ReviewPage::weekStrip(c.days, c.last, c.frozen, c.now, berlin());
    EXPECT_EQ(marks(strip), c.marks);
    ASSERT_EQ(strip.size(), 7);
    EXPECT_EQ(strip.first().day, c.first);
    // Cells must be one calendar day apart and at local midnight. Stepping by 24 hours would fail
    // in the last row: midnight on 29 March plus 24 hours is 1:00 on the 30th.
    for (qsizetype i = 1; i < strip.size(); ++i) {
      EXPECT_EQ(berlin().daysBetween(strip[i - 1].day, strip[i].day), 1) << i;
      EXPECT_EQ(strip[i].day.time(), QTime(0, 0)) << i;
    }
  }
}

TEST(ReviewPageProgress, BarAndLegend) {
  // The segments share 306 of the 312 passed in, even when there is just one. One word in 1000
  // would get 0.306, so it is raised to 4, while the other segment keeps its 305.694. Segments
  // follow the class order, not the order of the counts.
  const struct {
    const char* name;
    std::vector<std::pair<Mastery, int>> counts;
    std::vector<ReviewPage::Segment> bar;
  } cases[] = {
      {"no words", {}, {}},
      {"one word", {{Mastery::Due, 1}}, {{Mastery::Due, 306}}},
      {"a single word among many still shows",
       {{Mastery::Mastered, 999}, {Mastery::New_, 1}},
       {{Mastery::Mastered, 306 * 999 / 1000.0}, {Mastery::New_, 4}}},
      {"in class order", {{Mastery::New_, 2}, {Mastery::Learning, 2}}, {{Mastery::Learning, 153}, {Mastery::New_, 153}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReviewPage::masteryBar(c.counts, 312), c.bar);
    // Unlike the bar, the legend has four rows for any input, with 0 for a class that has no
    // count.
    const auto rows = ReviewPage::legend(c.counts);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].first, Mastery::Mastered);
    EXPECT_EQ(rows[3].first, Mastery::New_);
  }
  EXPECT_EQ(ReviewPage::legend({}), (std::vector<std::pair<Mastery, int>>{
                                        {Mastery::Mastered, 0}, {Mastery::Learning, 0}, {Mastery::Due, 0}, {Mastery::New_, 0}}));
}

TEST(ReviewPageSummary, SecondsCountTheCurrentCardAtMostFiveMinutes) {
  PracticeClock clock;
  clock.resume(at(5, 20, 9));
  // Banks 40 seconds for the first card. At 9:01 the current card adds 20, which makes 60; at 9:30
  // its 29 minutes and 20 seconds are cut to 300, which makes 340.
  clock.lapCard(at(5, 20, 9, 0, 40));
  EXPECT_EQ(ReviewPage::summarySeconds(clock, at(5, 20, 9, 1)), 60);
  EXPECT_EQ(ReviewPage::summarySeconds(clock, at(5, 20, 9, 30)), 340);
  EXPECT_EQ(ReviewPage::summarySeconds(clock, at(5, 20, 8)), 40);  // a clock set back counts nothing
}

// Members are built in the order written, and later ones hold references to earlier ones, so
// store, services and the fakes must stay above the rules, the queue and the session. The page
// comes last and is destroyed before the objects it uses.
class ReviewPageTest : public ::testing::Test {
 protected:
  test::NotebookStore store;
  test::Services services;
  Defaults& defaults = services.defaults;
  FakeSpeechRecognition speech;
  ManualApplicationState application;
  QDateTime now = at(5, 20, 9);
  ReviewRules rules{store.context(), defaults, services.streak, services.analytics, berlin()};
  PracticeQueue practice{store.context(), defaults, services.learnerLanguage, speech, [this] { return now; }, berlin()};
  LevelUp levelUp{store.context(), defaults, services.analytics};
  ReviewSession session{store.context(), defaults, rules, practice, levelUp, services.analytics,
                        application,     [this] { return now; }};
  ReviewSignal signal{store.context(), practice, rules};
  Router router;
  std::vector<ReviewItem> today;
  std::unique_ptr<ReviewPageModel> page;
  int refreshes = 0;

  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      auto w = test::savedWord(QStringLiteral("w%1").arg(i), QStringLiteral("m"), at(5, 1));
      store.context().insert(w);
      today.push_back(i == 1 ? ReviewItem::agree(w) : ReviewItem::word(w, Choices{{"a", "b", "c", "d"}, 0}));
    }
    makePage();
    QObject::connect(&signal, &ReviewSignal::refreshed, [this] { ++refreshes; });
    // As the shell wires the page to its navigation.
    QObject::connect(&router, &Router::practiceRequestedChanged, [this] { page->requestChanged(); });
  }
  void makePage() {
    // The model gets the request flag as two functions, one to read it and one to clear it, so it
    // needs no Router of its own.
    page = std::make_unique<ReviewPageModel>(
        session, signal,
        ReviewPageModel::Requests{[this] { return router.practiceRequested(); },
                                  [this] { router.setPracticeRequested(false); }},
        [this] {
      // Built from today at the time of the call, so a test can change what is due after SetUp, as
      // the last one does by clearing the list.
      return TodayQueue{today};
    });
  }
};

TEST_F(ReviewPageTest, TheScreenFollowsTheRun) {
  EXPECT_EQ(page->screen(), Screen::Start);
  page->start(page->queue());
  EXPECT_EQ(page->screen(), Screen::Running);
  for (int i = 0; i < 3; ++i) session.next(*session.current(), QStringLiteral("correct"));
  EXPECT_EQ(page->screen(), Screen::Complete);
  session.showSummary();
  EXPECT_EQ(page->screen(), Screen::Summary);
  EXPECT_EQ(refreshes, 0);
  session.wrapUp();  // no level rose: back to the start, and the due flag follows
  EXPECT_EQ(page->screen(), Screen::Start);
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(signal.due());
}

TEST_F(ReviewPageTest, ClosingWithoutAnAnswerGoesBackAndWithOneAsksFirst) {
  page->start(page->queue());
  // With nothing answered, leave() ends the run at once. After an answer it just asks, and the run
  // stays on screen until stop() is called.
  session.leave();
  EXPECT_EQ(page->screen(), Screen::Start);
  EXPECT_EQ(refreshes, 1);

  page->start(page->queue());
  session.next(*session.current(), QStringLiteral("wrong"));
  session.leave();
  EXPECT_EQ(page->screen(), Screen::Running);
  EXPECT_TRUE(session.confirmingQuit());
  session.stop();
  EXPECT_EQ(page->screen(), Screen::Summary);
  // One item answered out of three in the run.
  EXPECT_EQ(session.ending()->stopped, (ReviewSession::Stopped{1, 3}));
}

TEST_F(ReviewPageTest, APracticeRequestIsTakenOnceWhenThePageIsShown) {
  router.setPracticeRequested(true);
  EXPECT_EQ(page->screen(), Screen::Start);  // not shown yet: the request waits
  EXPECT_TRUE(router.practiceRequested());
  page->shown();
  EXPECT_FALSE(router.practiceRequested());
  EXPECT_EQ(page->screen(), Screen::Running);
  EXPECT_EQ(session.items().size(), 3u);

  // A second request during the run is dropped, and the run goes on where it was.
  session.next(*session.current(), QStringLiteral("correct"));
  // The page is shown now, so the change is handled at once: the flag is cleared, but the run is
  // not started over, which would put the index back to 0.
  router.setPracticeRequested(true);
  EXPECT_FALSE(router.practiceRequested());
  EXPECT_EQ(session.index(), 1);
  EXPECT_EQ(session.answered(), 1);
}

TEST_F(ReviewPageTest, ARequestWithNothingDueStartsNothing) {
  today.clear();
  page->shown();
  router.setPracticeRequested(true);
  EXPECT_FALSE(router.practiceRequested());
  EXPECT_EQ(page->screen(), Screen::Start);
  // Once hidden, the page leaves the flag alone, unlike the request above, which was used up
  // although it started nothing.
  page->hidden();
  router.setPracticeRequested(true);
  EXPECT_TRUE(router.practiceRequested());  // kept for when the page is shown again
}

}  // namespace
}  // namespace dravin
