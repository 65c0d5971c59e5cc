/*
 * Plays practice runs through the review view with keys and clicks, and checks which screen is up
 * after each step. The fixture fills a notebook with five words and with evidence that makes a
 * level rise possible, saves it, and shows the view on its start screen. From there one test
 * answers the whole queue, one stops early, and one lets the router start the run. They share the
 * scene, whose notebook and router the view works from, so notebook data must be saved before the
 * view is made.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "app/review/PracticeSummary.h"
#include "app/widgets/PillButton.h"
#include "core/learner/Evidence.h"
#include "core/notebook/Capture.h"
#include "core/notebook/Word.h"
#include "support/PracticeScene.h"

namespace dravin {
namespace {

using ReviewPage::Screen;

// A run as the learner makes it, from the start screen over today's queue
// of the notebook's due words to the summary and the level rise after it.
class PracticeRun : public ::testing::Test {
 protected:
  // The store dates a new word's first practice by the real clock.
  test::PracticeScene scene{QDateTime::currentDateTime()};
  // Declared after the scene that makes it, so it is destroyed first, while the scene still
  // exists.
  std::unique_ptr<ReviewView> view;

  void SetUp() override {
    const QStringList lemmas{"apprivoiser", "emprunter", "rêver", "bouder", "flâner"};
    const QStringList meanings{"to tame", "to borrow", "to dream", "to sulk", "to stroll"};
    for (int i = 0; i < lemmas.size(); ++i) {
      // The word is ten days old, and all five words end up in the run: the first test counts on a
      // queue of exactly five.
      auto word = std::make_shared<Word>(lemmas[i], scene.now.addDays(-10));
      word->definition.meaning = meanings[i];
      word->language = QStringLiteral("en");
      word->setDefinitionState(DefinitionState::Ready);
      word->captures.append(std::make_shared<Capture>(lemmas[i], word->firstCapturedAt, std::nullopt, std::nullopt,
                                                      std::nullopt, std::nullopt, QStringLiteral("desktop"),
                                                      std::nullopt));
      scene.context().insert(word);
    }
    // The marks are set by a first check; what the run adds then rises.
    for (int i = 0; i < 2; ++i) scene.context().insert(test::observed(QStringLiteral("supports"), QStringLiteral("A2"), scene.now));
    scene.save();
    // This check has to sit between the two batches of evidence. It sees the two A2 observations
    // and reports no rise; the four B1 observations come after it, so they are still news when the
    // run ends.
    ASSERT_TRUE(scene.levelUp.check(LevelUp::Trigger::Review, QStringLiteral("en"), scene.now).empty());
    for (int i = 0; i < 4; ++i) scene.context().insert(test::observed(QStringLiteral("supports"), QStringLiteral("B1"), scene.now));
    scene.save();
    view = scene.makeView();
    view->show();
    // A failed assertion here also skips the test body, so no keys are sent to a window that is
    // not up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QApplication::setActiveWindow(view.get());
  }
};

TEST_F(PracticeRun, FromTheStartScreenToTheSummaryAndTheLevelRise) {
  ASSERT_EQ(view->screen(), Screen::Start);
  ASSERT_NE(view->startButton(), nullptr);
  QTest::keyClick(view->startButton(), Qt::Key_Return);
  ASSERT_EQ(view->screen(), Screen::Running);
  // Read once before the first answer, so the loop keeps its bound whatever the session does to
  // its items later.
  const int planned = int(view->session().items().size());
  EXPECT_EQ(planned, 5);
  for (int i = 0; i < planned; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(view->card(), nullptr);
    // Fetched again in each round, because an answer can bring up another card. The key 1 followed
    // by Return answers one card, so five rounds give five answers.
    QWidget* body = view->card()->body();
    QTest::keyClick(body, Qt::Key_1);
    QTest::keyClick(body, Qt::Key_Return);
  }
  EXPECT_EQ(view->session().answered(), planned);
  ASSERT_EQ(view->screen(), Screen::Complete);
  // The summary follows by itself.
  ASSERT_TRUE(test::waitUntil([&] { return view->screen() == Screen::Summary; }, ReviewView::kCompleteMs + 3000));
  auto* summary = view->current()->findChild<PracticeSummary*>();
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->content().button, QStringLiteral("Continue"));

  summary->button()->click();
  ASSERT_TRUE(view->levelUpSheet() != nullptr);
  EXPECT_TRUE(test::waitUntil([&] { return view->levelUpSheet()->isVisible(); }));
  // The rises stay in the session while the sheet is up; its continue button is what clears them.
  EXPECT_FALSE(view->session().levelUps().empty());
  view->levelUpSheet()->continueButton()->click();
  // The click empties the list and brings back the start screen at once. The sheet itself goes
  // later, which is why its end is waited for.
  EXPECT_TRUE(view->session().levelUps().empty());
  EXPECT_EQ(view->screen(), Screen::Start);
  EXPECT_TRUE(test::waitUntil([&] { return view->levelUpSheet() == nullptr; }));
}

TEST_F(PracticeRun, ClosingAsksOnlyOnceThereAreAnswers) {
  static_cast<QAbstractButton*>(view->startButton())->click();
  ASSERT_EQ(view->screen(), Screen::Running);
  static_cast<QAbstractButton*>(view->closeButton())->click();  // no answer yet: straight back
  EXPECT_EQ(view->screen(), Screen::Start);

  static_cast<QAbstractButton*>(view->startButton())->click();
  // One answer is enough to change what closing does: the stop prompt comes up instead of the
  // start screen.
  QTest::keyClick(view->card()->body(), Qt::Key_2);
  QTest::keyClick(view->card()->body(), Qt::Key_Return);
  static_cast<QAbstractButton*>(view->closeButton())->click();
  ASSERT_NE(view->stopPrompt(), nullptr);
  const auto buttons = view->stopPrompt()->buttons();
  // The button is found by its label, so a new wording fails at the assertion below, before the
  // iterator is dereferenced.
  const auto end = std::find_if(buttons.begin(), buttons.end(),
                                [](QAbstractButton* b) { return b->text() == QStringLiteral("End practice"); });
  ASSERT_NE(end, buttons.end());
  (*end)->click();
  ASSERT_EQ(view->screen(), Screen::Summary);
  auto* summary = view->current()->findChild<PracticeSummary*>();
  ASSERT_NE(summary, nullptr);
  // A stopped run ends with "Done" and a notice, a finished one with "Continue".
  EXPECT_EQ(summary->content().button, QStringLiteral("Done"));
  ASSERT_TRUE(summary->content().stopNotice.has_value());
}

TEST_F(PracticeRun, APracticeRequestStartsTheRunWhenThePageShows) {
  // The request is made while the page is hidden and must wait: the screen stays at the start
  // until the page shows. Taking the request also clears it, so showing the page again would find
  // none.
  view->hide();
  scene.router.setPracticeRequested(true);
  EXPECT_EQ(view->screen(), Screen::Start);
  view->show();
  EXPECT_EQ(view->screen(), Screen::Running);
  EXPECT_FALSE(scene.router.practiceRequested());
}

}  // namespace
}  // namespace dravin
