#include "core/practice/ReviewSignal.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

#include "core/notebook/NotebookStore.h"
#include "core/practice/PracticeQueue.h"
#include "core/review/PracticeFixtures.h"
#include "core/review/ReviewRules.h"
#include "platform/speech/fake/FakeSpeechRecognition.h"
#include "support/Services.h"

namespace dravin {
namespace {

using test::at;

// A notebook and the practice side over it, as the application wires them.
struct Practice {
  test::NotebookStore store;
  test::Services services;
  FakeSpeechRecognition speech;
  QDateTime now = at(5, 20, 9);
  ReviewRules rules{store.context(), services.defaults, services.streak, services.analytics, Calendar(test::berlinZone())};
  PracticeQueue queue{store.context(), services.defaults, services.learnerLanguage, speech, [this] { return now; },
                      Calendar(test::berlinZone())};

  // A word reviewed long ago and due in `days` (a negative number: overdue).
  store::Ref<Word> reviewed(const QString& lemma, int days) {
    auto word = store.context().insert(test::savedWord(lemma, QStringLiteral("meaning of ") + lemma, at(1, 10)));
    word.edit([&](Word& w) {
      w.review.stateRaw = 2;
      w.review.stability = 30;
      w.review.fsrsDifficulty = 5;
      w.review.reps = 3;
      w.review.lastReview = at(4, 1).toUTC();
      w.review.lastGradedAt = at(4, 1).toUTC();
      w.review.due = now.addDays(days).toUTC();
    });
    return word;
  }
  store::Ref<Word> word(const QString& lemma) {
    return store.context()
        .fetch(store::Fetch<Word>().where(&Word::lemma, store::Op::Equal, store::Value{lemma}))
        .front();
  }

  // A capture of a saved word, graded again as forgotten: relearning, due in ten minutes.
  void recapture(const QString& lemma) {
    auto w = word(lemma);
    store.context().insert(test::captureOf(w, lemma, now));
    w.edit([&](Word& x) {
      x.review.stateRaw = 3;
      x.review.due = now.addSecs(600).toUTC();
      x.review.lastGradedAt = now.toUTC();
    });
  }

  // What a refresh that reads everything says now.
  bool dueFromScratch() {
    ReviewSignal fresh(store.context(), queue, rules);
    fresh.refresh();
    return fresh.due();
  }
};

// The signal settles a save from the records it wrote where those decide
// and reads the notebook again otherwise; either way it ends where a
// refresh reading everything ends.
TEST(ReviewSignalFollowingSaves, EndsWhereAFullRefreshEnds) {
  struct Case {
    const char* name;
    int dueWords;  // "due0"...; five more words are due in ten days
    std::function<void(Practice&)> change;
    bool due;
    bool readsAgain;
  };
  const auto capture = [](Practice& p) {
    auto word = p.store.context().insert(test::savedWord(QStringLiteral("neu"), QStringLiteral("new"), p.now));
    p.store.context().insert(test::captureOf(word, QStringLiteral("neu"), p.now));
  };
  const auto recapture = [](Practice& p) { p.recapture(QStringLiteral("later0")); };
  const auto graded = [](Practice& p) {
    p.word(QStringLiteral("due0")).edit([&](Word& w) { w.review.due = p.now.addDays(20).toUTC(); });
  };
  const auto deleted = [](Practice& p) { p.store.context().remove(p.word(QStringLiteral("due0"))); };
  const auto reading = [](Practice& p) {
    p.store.context().insert(test::reading(QStringLiteral("R"), {{QStringLiteral("One.")}}, 0, p.now));
  };
  const Case cases[] = {
      {"a new word while practice is due", 1, capture, true, false},
      {"a new word while nothing is due", 0, capture, false, true},
      {"a word captured again, due at once", 0, recapture, true, false},
      {"the only due word graded", 1, graded, false, true},
      {"the only due word deleted", 1, deleted, false, true},
      {"a new reading while practice is due", 1, reading, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Practice p;
    for (int i = 0; i < c.dueWords; ++i) p.reviewed(QStringLiteral("due%1").arg(i), -1);
    for (int i = 0; i < 5; ++i) p.reviewed(QStringLiteral("later%1").arg(i), 10);
    ASSERT_TRUE(p.store.context().save());
    ReviewSignal signal(p.store.context(), p.queue, p.rules);
    signal.followSaves();
    signal.refresh();
    ASSERT_EQ(signal.due(), c.dueWords > 0);
    QSignalSpy refreshes(&signal, &ReviewSignal::refreshed);

    c.change(p);
    ASSERT_TRUE(p.store.context().save());
    QCoreApplication::processEvents();  // a refresh it schedules runs on the next turn
    EXPECT_EQ(signal.due(), c.due);
    EXPECT_EQ(p.dueFromScratch(), c.due);
    EXPECT_EQ(refreshes.count() > 0, c.readsAgain);
  }
}

// The queue asks about its first due words only: a word captured again
// behind ten due words that make no question (their meanings all alike)
// makes a question of its own, and still no practice.
TEST(ReviewSignalFollowingSaves, AWordBehindDueWordsWithoutQuestionsMakesNothingDue) {
  Practice p;
  for (int i = 0; i < TodayQueue::kLimit; ++i) {
    auto stuck = p.reviewed(QStringLiteral("stuck%1").arg(i), -1);
    stuck.edit([](Word& w) {
      w.review.stateRaw = 1;
      w.definition.meaning = QStringLiteral("사과");
    });
  }
  for (int i = 0; i < 5; ++i) p.reviewed(QStringLiteral("later%1").arg(i), 10);
  ASSERT_TRUE(p.store.context().save());
  ReviewSignal signal(p.store.context(), p.queue, p.rules);
  signal.followSaves();
  signal.refresh();
  ASSERT_FALSE(signal.due());

  p.recapture(QStringLiteral("later0"));
  ASSERT_TRUE(p.store.context().save());
  QCoreApplication::processEvents();
  EXPECT_FALSE(signal.due());
  EXPECT_FALSE(p.dueFromScratch());
}

TEST(ReviewSignalFollowingSaves, AFreshAnswerStandsUntilAMinuteHasPassed) {
  Practice p;
  p.reviewed(QStringLiteral("due0"), -1);
  for (int i = 0; i < 4; ++i) p.reviewed(QStringLiteral("later%1").arg(i), 10);
  ASSERT_TRUE(p.store.context().save());
  ReviewSignal signal(p.store.context(), p.queue, p.rules);
  QSignalSpy refreshes(&signal, &ReviewSignal::refreshed);
  signal.refreshUnlessFresh();  // the first one always reads
  signal.refreshUnlessFresh();  // the window taking the focus right after
  EXPECT_EQ(refreshes.count(), 1);
  EXPECT_TRUE(signal.due());
  signal.refresh();  // the ten-minute timer's
  EXPECT_EQ(refreshes.count(), 2);
}

// The application's refreshes read the file beside the GUI thread: the
// same answer, whatever the notebook holds.
TEST(ReviewSignalBeside, AnswersAsARefreshHereDoes) {
  for (int due : {0, 1}) {
    SCOPED_TRACE(due);
    Practice p;
    for (int i = 0; i < due; ++i) p.reviewed(QStringLiteral("due%1").arg(i), -1);
    for (int i = 0; i < 5; ++i) p.reviewed(QStringLiteral("later%1").arg(i), 10);
    ASSERT_TRUE(p.store.context().save());
    ReviewSignal signal(p.store.context(), p.queue, p.rules);
    signal.readBeside(p.store.container().path());
    QSignalSpy refreshes(&signal, &ReviewSignal::refreshed);
    signal.refreshUnlessFresh();
    ASSERT_TRUE(refreshes.wait(20000));
    EXPECT_EQ(signal.due(), due > 0);
    EXPECT_EQ(p.dueFromScratch(), due > 0);
    signal.refreshUnlessFresh();  // fresh: nothing read again
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes.count(), 1);
  }
}

}  // namespace
}  // namespace dravin
