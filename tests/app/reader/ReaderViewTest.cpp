/*
 * Tests the reader on screen, first its text pane alone and then the whole window. ReaderText is
 * given sections to lay out and reports scrolling and picked words through callbacks. ReaderView
 * runs over a shared scene: keys and clicks go in at the widgets, and the outcome is read from the
 * model, the defaults or the store. Panels follow changes in the model, so the tests let pending
 * events run before they look at a panel's widgets.
 */
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QLabel>
#include <QTextCursor>
#include <QTextFrame>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "app/reader/ReaderModel.h"
#include "app/reader/ReaderPanels.h"
#include "app/reader/ReaderText.h"
#include "app/reader/ReaderView.h"
#include "app/reader/SectionBreakPanel.h"
#include "app/shell/ReaderReading.h"
#include "app/widgets/PillButton.h"
#include "core/account/Analytics.h"
#include "core/learner/LevelUp.h"
#include "core/learner/WordLevels.h"
#include "core/notebook/Saved.h"
#include "core/notebook/Word.h"
#include "core/reading/HeldSource.h"
#include "core/reading/ReaderLayout.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/windowfocus/fake/FakeWindowFocus.h"
#include "support/ReaderScene.h"
#include "support/DesktopTarget.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using namespace std::chrono_literals;

// Thirty paragraphs overflow the pane used below, while one fits. The id is 1 for every section
// built here, so a test that means another section passes another index to showSection().
Section longSection(int paragraphs, const QString& heading = QStringLiteral("The river")) {
  Section s;
  s.id = 1;
  s.heading = heading;
  s.minutes = 4;
  for (int i = 1; i <= paragraphs; ++i) {
    s.paragraphs << Paragraph{.id = i,
                              .text = QStringLiteral("Paragraph %1 tells how the river ran past the old mill, "
                                                     "and how the miller's children watched it every evening.")
                                          .arg(i),
                              .marked = false,
                              .dimmed = false};
  }
  return s;
}

// The scene's reader, shown.
class ReaderScene : public test::ReaderScene {
 public:
  // Builds a view over the scene's model and runs the pending events, so that the first layout is
  // done when a test looks at it. The scene keeps the view, and another call replaces it.
  ReaderView& show(int width = 1180) {
    view = makeView();
    view->resize(width, 780);
    view->show();
    QCoreApplication::processEvents();
    return *view;
  }
};

TEST(ReaderText, ASizeChangeKeepsThePlaceAndANewSectionStartsAtTheTop) {
  ReaderText text;
  std::vector<double> scrolls;
  text.onScroll = [&](double f) { scrolls.push_back(f); };
  text.resize(700, 400);
  text.show();
  const Section section = longSection(30);
  text.showSection(section, 0, ReaderLayout::size(3).body);
  EXPECT_EQ(text.renders(), 1);
  QScrollBar* bar = text.verticalScrollBar();
  // There has to be real room to scroll, or the halfway point set next would say nothing about
  // keeping the place.
  ASSERT_GT(bar->maximum(), 100);
  bar->setValue(bar->maximum() / 2);
  const double before = text.fraction();
  // The callback and fraction() have to give the same measure, since the model is told only what
  // the callback reports.
  EXPECT_NEAR(scrolls.back(), before, 1e-9);

  text.showSection(section, 0, ReaderLayout::size(4).body);
  EXPECT_EQ(text.renders(), 2);
  // Another type size changes the height of the text, so the bar's value for the same place
  // differs. The place is therefore compared as a fraction, with a small tolerance for line breaks
  // that move.
  EXPECT_NEAR(text.fraction(), before, 0.01);
  // The same section at the same size is not laid out again.
  text.showSection(section, 0, ReaderLayout::size(4).body);
  EXPECT_EQ(text.renders(), 2);

  // Selects ten characters, 20 to 30, to show that a selection does not carry over into the next
  // section.
  QTextCursor selected(text.document());
  selected.setPosition(20);
  selected.setPosition(30, QTextCursor::KeepAnchor);
  text.setTextCursor(selected);
  text.showSection(longSection(30, QStringLiteral("The sea")), 1, ReaderLayout::size(4).body);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(text.textCursor().hasSelection());
  EXPECT_TRUE(text.document()->toPlainText().startsWith(QStringLiteral("The sea\nParagraph 1")));
  // An empty block left after the last paragraph would show up here as a final newline.
  EXPECT_FALSE(text.document()->toPlainText().endsWith(QLatin1Char('\n')));

  // A section that fits reports the whole of it read.
  text.showSection(longSection(1, QString()), 2, ReaderLayout::size(0).body);
  // With nothing to scroll, no movement of the bar could ever report progress, so showSection()
  // has to give 1 itself.
  EXPECT_EQ(scrolls.back(), 1);
  EXPECT_TRUE(text.document()->toPlainText().startsWith(QStringLiteral("Paragraph 1")));

  // The column stays within 660 px, centred.
  text.resize(1400, 400);
  QCoreApplication::processEvents();
  // The margins of the document's root frame do the centring. At a width of 1400, a column of 660
  // leaves roughly 370 on each side, far above the 40 checked next.
  EXPECT_EQ(text.document()->rootFrame()->frameFormat().leftMargin(), ReaderLayout::sideInset(text.viewport()->width()));
  EXPECT_GT(text.sideInset(), 40);
}

TEST(ReaderText, PicksWaitForTheSelectionToRestAndTakeWholeWords) {
  ReaderText text;
  text.resize(700, 400);
  text.show();
  text.showSection(longSection(3), 0, ReaderLayout::size(3).body);
  QStringList words;
  std::optional<QString> sentence;
  // Each call is added to words, so a repeated report would show. The third argument is not needed
  // here.
  text.onPick = [&](const QString& w, const std::optional<QString>& s, const std::optional<QString>&) {
    words << w;
    sentence = s;
  };
  const QString plain = text.document()->toPlainText();
  // The first match is the whole word in "old mill", which comes before "miller's" in the same
  // paragraph.
  const qsizetype mill = plain.indexOf(QStringLiteral("mill"));
  // A drag changes the selection many times: one report, once it rests.
  for (int i = 1; i <= 3; ++i) {
    QTextCursor c(text.document());
    c.setPosition(mill);
    // The selection grows from "m" to "mil" and never covers the whole word, yet the pick has to
    // be "mill".
    c.setPosition(mill + i, QTextCursor::KeepAnchor);
    text.setTextCursor(c);
    // Each pause is shorter than the rest a pick needs, so none of the three steps is reported by
    // itself.
    QTest::qWait(50);
  }
  EXPECT_TRUE(words.isEmpty());
  ASSERT_TRUE(test::waitUntil([&] { return !words.isEmpty(); }, 2000));
  // Leaves time for a second, late report to arrive before the list is compared.
  QTest::qWait(400);
  EXPECT_EQ(words, QStringList{QStringLiteral("mill")});
  ASSERT_TRUE(sentence);
  EXPECT_TRUE(sentence->startsWith(QStringLiteral("Paragraph 1 tells")));
}

TEST(ReaderView, TheSizeStepIsKeptAndHeldToItsRange) {
  ReaderScene scene;
  scene.services.defaults.set(DefaultsKeys::readerSize, qint64(40));
  ReaderView& view = scene.show();
  // The stored 40 lies beyond the last step and is brought down to 8, the highest.
  EXPECT_EQ(view.sizeStep(), 8);
  view.setSizeStep(2);
  // The step is written as soon as it is set, not when the window closes.
  EXPECT_EQ(scene.services.defaults.value(DefaultsKeys::readerSize), 2);
  view.activateWindow();
  // Shortcuts work only in an active window, so the key presses have to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(view.sizeStep(), 3);
  QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
  QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
  // Four presses down from 3 would give -1; the last one is held at 0.
  EXPECT_EQ(view.sizeStep(), 0);
  // Progress: (index + scrolled) over the sections.
  scene.model->jump(1);
  scene.model->didScroll(0.5);
  // (1 + 0.5) / 3 gives 0.5, as the scene's reading has three sections.
  EXPECT_DOUBLE_EQ(view.progress(), 0.5);
}

TEST(ReaderView, TheInlineCardOpensOnAPickAndSavesWithTheReadingsId) {
  ReaderScene scene;
  ReaderView& view = scene.show();
  scene.english(QStringLiteral("miller"));
  scene.model->pick(QStringLiteral("miller"), QStringLiteral("The miller watched."), QStringLiteral("The miller watched."));
  QCoreApplication::processEvents();
  // The card is created in answer to the model's change, so it is searched for only after the
  // events have run.
  auto* card = view.panelContent()->findChild<CardView*>();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isInline());
  ASSERT_NE(card->saveButton(), nullptr);
  card->saveButton()->click();
  EXPECT_EQ(scene.model->savedHere(), 1);
  const auto words = scene.store->context().fetch<Word>();
  ASSERT_EQ(words.size(), 1u);
  // The newest capture comes first, so front() is the one this click saved.
  const auto captures = words.front()->capturesNewestFirst();
  ASSERT_FALSE(captures.empty());
  EXPECT_EQ(captures.front()->readingID, scene.reading->id);
}

TEST(SectionBreakPanel, ReturnTakesThePrimaryButtonAndTheAnswerTurnsIntoItsReply) {
  ReaderScene scene;
  ReaderView& view = scene.show();
  scene.model->finishSection();
  QCoreApplication::processEvents();
  // The cast gives null when some other panel is showing, which the next line turns into a clear
  // failure.
  auto* panel = qobject_cast<SectionBreakPanel*>(view.panelContent());
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->difficultyButtons().size(), 3);
  // The answer replaces the three buttons with a label, so the panel is asked for its buttons
  // again afterwards and no pointer to one is kept.
  panel->difficultyButtons().at(1)->click();  // "Just right"
  QCoreApplication::processEvents();
  ASSERT_NE(panel->replyLabel(), nullptr);
  EXPECT_EQ(panel->replyLabel()->text(), QStringLiteral("Great. Your next reading will stay at this level."));
  EXPECT_TRUE(panel->difficultyButtons().isEmpty());

  ASSERT_NE(panel->primary(), nullptr);
  EXPECT_EQ(panel->primary()->content().title, QStringLiteral("Continue Reading"));
  view.activateWindow();
  // The key goes to the window and not to the button, so Return has to find the primary button
  // without it being clicked or focused by the test.
  QTest::keyClick(view.window(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(scene.model->index(), 1);
  EXPECT_EQ(scene.model->panel(), ReaderModel::Panel::Hint);
}

}  // namespace
}  // namespace dravin
