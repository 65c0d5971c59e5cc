/*
 * Runs the card against a scene of fakes, first as a bare view over its model, then through the
 * controller that opens, places and closes it. A test primes the scene, builds a card, sends keys,
 * clicks or model calls, and reads the result from the view's accessors, the model and what the
 * fakes recorded. The view follows its model, so calls such as save() and startAsking() change the
 * body on show. Accessors return null for parts that the current body lacks, so tests assert the
 * pointer before they use it where its presence is in question.
 */
#include "app/card/CardView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "app/card/CardController.h"
#include "app/card/CardPanel.h"
#include "app/card/WordEntry.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Motion.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/SourceBadge.h"
#include "core/notebook/Word.h"
#include "platform/windowfocus/fake/FakeWindowFocus.h"
#include "support/ApiServer.h"
#include "support/CardScene.h"
#include "support/DesktopTarget.h"
#include "support/EventLoopGap.h"
#include "support/HostileAnswers.h"

namespace dravin {
namespace {

// The title ends with the application's name on purpose: the source line is expected to read "From
// notes.txt", so a change to the title here breaks the source label checks.
Selection selectionOf(const QString& text) {
  Selection selection;
  selection.text = text;
  selection.source.app = QStringLiteral("Text Editor");
  selection.source.windowTitle = QStringLiteral("notes.txt - Text Editor");
  return selection;
}

const QString kSentence = QStringLiteral("The old tram climbs slowly through the narrow streets.");

class CardViewTest : public ::testing::Test {
 protected:
  // With animations off, a test can read visibility and the current body straight after a key or
  // click, without waiting for a transition to end.
  void SetUp() override { Motion::setAnimates(false); }

  // A card for `text` in a view, shown offscreen.
  CardView& card(const QString& text) {
    model = scene.model(selectionOf(text));
    // A second call to card() destroys the earlier view, so a reference kept from the first call
    // is dangling. Tests that need two cards use the first within a single expression or take a
    // new reference.
    view = std::make_unique<CardView>(*model, scene.viewServices(), [this] { ++closes; });
    view->show();
    view->setFocus();
    return *view;
  }

  // The order of these members matters: they are destroyed in reverse, so the view goes before the
  // model it refers to, and both go before the scene whose services they use.
  test::CardScene scene;
  std::unique_ptr<CardModel> model;
  std::unique_ptr<CardView> view;
  // The close callback only counts. The view therefore survives a close, and one test can close
  // the same card several times.
  int closes = 0;
};

// The body and width come from static functions of mode and kind, so the table needs no widget.
// Asking is 460 wide for a word and a sentence alike, while a saved card keeps the width of its
// kind: 380 for a word, 460 for a sentence.
TEST(CardBody, FollowsTheModeAndTheKind) {
  using M = CardModel::Mode;
  using B = CardView::Body;
  struct Case {
    M mode;
    Kind kind;
    B body;
    int width;
  };
  const std::vector<Case> cases = {
      {M::Lookup, Kind::Word, B::Lookup, 380},     {M::Lookup, Kind::Phrase, B::Lookup, 380},
      {M::Lookup, Kind::TooLong, B::Lookup, 380},  {M::Lookup, Kind::Sentence, B::Sentence, 460},
      {M::Ask, Kind::Word, B::Ask, 460},           {M::Ask, Kind::Sentence, B::Ask, 460},
      {M::Saved, Kind::Word, B::Saved, 380},       {M::Saved, Kind::Sentence, B::Saved, 460},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CardView::bodyFor(c.mode, c.kind), c.body) << int(c.mode) << "/" << int(c.kind);
    EXPECT_EQ(CardView::widthFor(c.mode, c.kind), c.width) << int(c.mode) << "/" << int(c.kind);
  }
}

TEST(FlowLayoutArrange, WrapsLikeWords) {
  // The second chip starts at 100 + 6 = 106 and ends at 226, within 240. The third would end at
  // 226 + 6 + 90 = 322, so it wraps to y = 30 + 6 = 36. The size is the widest line, 226, by 36 +
  // 30 = 66.
  const FlowLayout::Arrangement three = FlowLayout::arrange({{100, 30}, {120, 30}, {90, 30}}, 240, 6);
  EXPECT_EQ(three.points, (std::vector<QPoint>{{0, 0}, {106, 0}, {0, 36}}));
  EXPECT_EQ(three.size, QSize(226, 66));
  const FlowLayout::Arrangement wide = FlowLayout::arrange({{300, 30}, {50, 20}}, 240, 6);
  EXPECT_EQ(wide.points, (std::vector<QPoint>{{0, 0}, {0, 36}})) << "an over-wide chip stays alone at x = 0";
  // The width reported is that of the chip, 300, although the limit is 240. The height is 30 + 6 +
  // 20 = 56, because the second line is only as tall as its own chip.
  EXPECT_EQ(wide.size, QSize(300, 56));
  EXPECT_EQ(FlowLayout::arrange({}, 240, 6).size, QSize(0, 0));
  // A negative width means no limit: 100 + 6 + 120 + 6 + 90 = 322, with the tallest chip giving
  // the line its height of 30.
  EXPECT_EQ(FlowLayout::arrange({{100, 30}, {120, 20}, {90, 25}}, -1, 6).size, QSize(322, 30)) << "no limit: one line";
}

TEST_F(CardViewTest, AWordCardShowsItsTextTranslationAndSource) {
  scene.translated(QStringLiteral("house"), QStringLiteral("casa"));
  scene.store->recordLookup(QStringLiteral("house"), std::nullopt);
  CardView& v = card(QStringLiteral("house"));
  EXPECT_EQ(v.body(), CardView::Body::Lookup);
  EXPECT_EQ(v.width(), 380);
  EXPECT_EQ(v.titleLabel()->text(), QStringLiteral("house"));
  // The title holds text taken from another application. As plain text, any markup in it is shown
  // literally instead of being rendered by the label.
  EXPECT_EQ(v.titleLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(v.titleLabel()->font().pixelSize(), 30);
  ASSERT_NE(v.translationLabel(), nullptr);
  EXPECT_EQ(v.translationLabel()->text(), QStringLiteral("casa"));
  EXPECT_EQ(v.sourceLabel()->text(), QStringLiteral("From notes.txt"));
  ASSERT_NE(v.countLabel(), nullptr);
  EXPECT_EQ(v.countLabel()->text(), QStringLiteral("3rd time you looked this up"));
  EXPECT_TRUE(v.listenButton()->isVisible());
  EXPECT_EQ(v.saveButton()->text(), QStringLiteral("Save"));
}

TEST_F(CardViewTest, APhraseHasASmallerTitleAndASentenceItsOwnBody) {
  EXPECT_EQ(card(QStringLiteral("take off")).titleLabel()->font().pixelSize(), 24);
  CardView& sentence = card(kSentence);
  EXPECT_EQ(sentence.body(), CardView::Body::Sentence);
  EXPECT_EQ(sentence.width(), 460);
  EXPECT_EQ(sentence.titleLabel(), nullptr) << "the sentence is not repeated";
  EXPECT_EQ(sentence.sourceLabel()->text(), QStringLiteral("From notes.txt"));
  EXPECT_EQ(sentence.saveButton()->text(), QStringLiteral("Save sentence"));
}

TEST_F(CardViewTest, TheListenButtonIsHiddenWithoutAVoice) {
  scene.speech.voices.clear();
  EXPECT_FALSE(card(QStringLiteral("house")).listenButton()->isVisible());
  // The voice is added before the second card is built, so this covers the state at construction;
  // a voice that arrives on an open card has its own test.
  scene.speech.voices.insert(QStringLiteral("en"));
  CardView& v = card(QStringLiteral("house"));
  ASSERT_TRUE(v.listenButton()->isVisible());
  v.listenButton()->click();
  // A second click says the word again: the button neither toggles nor drops a repeat.
  v.listenButton()->click();
  EXPECT_EQ(scene.speech.said, (QStringList{QStringLiteral("house"), QStringLiteral("house")}));
  EXPECT_EQ(scene.speech.codes.first(), QStringLiteral("en"));
}

TEST_F(CardViewTest, TheListenButtonAppearsWhenTheEngineBecomesReadyOnTheOpenCard) {
  scene.speech.voices.clear();  // still loading: no voice known yet
  CardView& v = card(QStringLiteral("house"));
  ASSERT_FALSE(v.listenButton()->isVisible());
  // The spy starts after the card is built, so it counts only what the engine's readiness causes.
  // The signal must come with a real change of layout: none for the French voice, one when the
  // button appears.
  QSignalSpy changed(&v, &CardView::contentChanged);
  scene.speech.becomeReady({QStringLiteral("fr")});
  EXPECT_FALSE(v.listenButton()->isVisible()) << "ready, but with no English voice";
  EXPECT_EQ(changed.count(), 0);
  scene.speech.becomeReady({QStringLiteral("en"), QStringLiteral("fr")});
  ASSERT_TRUE(v.listenButton()->isVisible());
  EXPECT_EQ(changed.count(), 1) << "the card makes room for the button";
  v.listenButton()->click();
  EXPECT_EQ(scene.speech.said, QStringList{QStringLiteral("house")});
}

TEST_F(CardViewTest, TheInlineCardKeepsItsTextOffItsEdges) {
  scene.translated(QStringLiteral("house"), QStringLiteral("casa"));
  model = scene.model(selectionOf(QStringLiteral("house")));
  // Built by hand because card() leaves the last argument at its default, and this test needs the
  // inline form.
  view = std::make_unique<CardView>(*model, scene.viewServices(), [] {}, true);
  // The hint gives the height, while the width is raised to at least 380. Events are then
  // processed so that the layout has placed the children before their geometry is read.
  view->resize(view->sizeHint().expandedTo(QSize(380, 0)));
  view->show();
  QCoreApplication::processEvents();
  const QRect inside = view->rect().marginsRemoved(QMargins(8, 8, 8, 8));
  int checked = 0;
  for (QWidget* child : view->findChildren<QWidget*>()) {
    // Containers may reach the card's edge without harm, so only visible widgets without child
    // widgets are measured. Their positions are mapped to the view, since a nested child's own
    // geometry is relative to its parent.
    if (!child->isVisible() || child->findChildren<QWidget*>().size() > 0) continue;  // the leaves
    const QRect at(child->mapTo(view.get(), QPoint(0, 0)), child->size());
    EXPECT_TRUE(inside.contains(at)) << child->metaObject()->className() << " at " << at.x() << "," << at.y() << " "
                                     << at.width() << "x" << at.height();
    ++checked;
  }
  // Without this the test would pass when the loop skips everything, for instance if no child were
  // visible.
  EXPECT_GT(checked, 3);
}

TEST_F(CardViewTest, ReturnSavesAndShowsTheSavedBody) {
  CardView& v = card(QStringLiteral("house"));
  // Created after the card, so the first build is not counted and the single signal belongs to the
  // save.
  QSignalSpy built(&v, &CardView::contentChanged);
  QTest::keyClick(&v, Qt::Key_Return);
  EXPECT_EQ(v.body(), CardView::Body::Saved);
  EXPECT_EQ(built.count(), 1) << "the saved body is built once";
  ASSERT_NE(v.savedItem(), nullptr);
  EXPECT_TRUE(model->saved().has_value());
  // Return in the saved body opens the item in the library and closes.
  QTest::keyClick(&v, Qt::Key_Return);
  // An assertion rather than an expectation, because the next line indexes the first element.
  ASSERT_EQ(scene.opened.size(), 1u);
  EXPECT_EQ(scene.opened[0], model->saved());
  EXPECT_EQ(closes, 1);
}

TEST_F(CardViewTest, ReturnOnASavedTextOpensTheLibrary) {
  card(QStringLiteral("house"));
  model->save();
  // The new card has a new model but shares the scene's store, which is how it finds the word
  // saved through the previous one.
  CardView& again = card(QStringLiteral("house"));
  ASSERT_TRUE(model->alreadySaved());
  EXPECT_EQ(again.saveButton(), nullptr);
  ASSERT_NE(again.libraryButton(), nullptr);
  EXPECT_EQ(again.libraryButton()->text(), QStringLiteral("In your Library"));
  // This is the keypad's Enter, a different key code from Return, so the two tests together cover
  // both keys.
  QTest::keyClick(&again, Qt::Key_Enter);
  EXPECT_EQ(scene.opened.size(), 1u);
  EXPECT_EQ(closes, 1);
}

TEST_F(CardViewTest, ARefusedSaveShowsTheRefusalLine) {
  // Digits alone are refused when saving, not when looking up: the card opens as usual, and after
  // the refusal it stays in the lookup body with the extra line.
  CardView& v = card(QStringLiteral("12345"));
  QTest::keyClick(&v, Qt::Key_Return);
  EXPECT_EQ(v.body(), CardView::Body::Lookup);
  ASSERT_NE(v.refusalLabel(), nullptr);
  EXPECT_EQ(v.refusalLabel()->text(), QStringLiteral("That doesn't look like a word Dravin can save."));
}

TEST_F(CardViewTest, EscapeClosesInEveryMode) {
  CardView& v = card(QStringLiteral("house"));
  QTest::keyClick(&v, Qt::Key_Escape);
  EXPECT_EQ(closes, 1);
  model->startAsking();
  ASSERT_EQ(v.body(), CardView::Body::Ask);
  // Sent to the field and not to the card: the line edit is where the learner types, and it must
  // not swallow the key.
  QTest::keyClick(v.askField(), Qt::Key_Escape);
  EXPECT_EQ(closes, 2);
  model->save();
  ASSERT_EQ(v.body(), CardView::Body::Saved);
  QTest::keyClick(&v, Qt::Key_Escape);
  EXPECT_EQ(closes, 3);
}

TEST_F(CardViewTest, TabStartsAskingWhateverHasTheFocus) {
  CardView& v = card(QStringLiteral("house"));
  v.listenButton()->setFocusPolicy(Qt::StrongFocus);
  v.listenButton()->setFocus();
  // Qt would normally use Tab to move the focus to the next widget. The key goes to a child button
  // here, so the view has to take it before that navigation does.
  QTest::keyClick(v.listenButton(), Qt::Key_Tab);
  EXPECT_EQ(v.body(), CardView::Body::Ask);
  EXPECT_EQ(v.width(), 460);
  ASSERT_NE(v.askField(), nullptr);
  EXPECT_EQ(v.askField()->placeholderText(), QStringLiteral("Ask a follow-up"));
}

TEST_F(CardViewTest, CtrlReturnSavesFromTheConversation) {
  CardView& v = card(QStringLiteral("house"));
  model->startAsking();
  ASSERT_NE(v.saveButton(), nullptr);
  // The field holds a real question, so the empty list of turns at the end proves that Ctrl+Return
  // took the save path and not the send path.
  QTest::keyClicks(v.askField(), QStringLiteral("Why?"));
  QTest::keyClick(v.askField(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(model->saved().has_value());
  EXPECT_EQ(v.body(), CardView::Body::Saved);
  EXPECT_TRUE(model->turns().empty()) << "Ctrl+Return does not send the question";
}

TEST_F(CardViewTest, TheSendButtonNeedsAQuestion) {
  CardView& v = card(QStringLiteral("house"));
  model->startAsking();
  EXPECT_FALSE(v.sendButton()->isEnabled());
  QTest::keyClicks(v.askField(), QStringLiteral("  \t"));
  EXPECT_FALSE(v.sendButton()->isEnabled()) << "spaces and tabs only";
  QTest::keyClicks(v.askField(), QStringLiteral("Why?"));
  EXPECT_TRUE(v.sendButton()->isEnabled());
  QTest::keyClick(v.askField(), Qt::Key_Return);
  // Checked straight after the key, with no wait: the turn exists as soon as the question is sent,
  // before its answer. While it is pending the chips are gone altogether, so suggestions() is
  // null.
  ASSERT_EQ(model->turns().size(), 1u);
  EXPECT_EQ(model->turns()[0].question, QStringLiteral("Why?"));
  EXPECT_FALSE(v.sendButton()->isEnabled()) << "while the answer is written";
  EXPECT_EQ(v.suggestions(), nullptr);
}

TEST_F(CardViewTest, AResumedConversationShowsItsTurnsAndTheChips) {
  // The conversation must be in the scene before the card starts asking, which is when its turns
  // are shown.
  scene.conversation(QStringLiteral("house"), {{QStringLiteral("Is it a noun?"), QStringLiteral("**Yes**.")}});
  CardView& v = card(QStringLiteral("house"));
  model->setSavedWord(true);
  model->startAsking();
  ASSERT_EQ(v.body(), CardView::Body::Ask);
  ASSERT_NE(v.suggestions(), nullptr);
  EXPECT_EQ(v.suggestions()->findChildren<PillButton*>().size(), 4);
  // The conversation area is capped at this height, however long its turns are, so the card itself
  // does not grow with them.
  EXPECT_LE(v.conversation()->height(), CardView::kConversationHeight);
}

// Answers that froze the card for seconds to minutes, each under the reply
// limit: each is cut and laid out without keeping the event loop from
// turning for long beyond what a one-line answer does (the card's own
// drawing, its shadow among it, is the same for both). The bound is for
// this instrumented build; the 50 ms target is met in bench_markdown.
TEST_F(CardViewTest, NoAnswerKeepsTheCardFromResponding) {
  test::ApiServer api;
  scene.answersFrom(api.url());
  // The longest turn while the card asks and shows `answer`.
  auto longestTurn = [&](const QString& answer) {
    const QString question = QStringLiteral("Why?");
    // The reply is registered before the model asks, as the server has to know the question when
    // the request comes in.
    api.ask(question, QJsonObject{{QStringLiteral("answer"), answer},
                                  {QStringLiteral("kind"), QStringLiteral("usage")},
                                  {QStringLiteral("terms"), QJsonArray()},
                                  {QStringLiteral("version"), QStringLiteral("test")}});
    CardView& v = card(QStringLiteral("house"));
    model->startAsking();
    // Lets the work of opening the card finish first, so that the gap measured below covers only
    // the question and its answer.
    QTest::qWait(50);
    test::EventLoopGap gap;
    model->ask(question);
    // The wait is a full minute so that a slow answer is reported by the measured turn below and
    // not as a timeout here.
    EXPECT_TRUE(test::waitUntil([&] { return !v.conversation()->findChildren<QTextBrowser*>().isEmpty(); }, 60000));
    // Keeps the loop running a little longer, so that layout and painting still queued when the
    // text appears are measured too.
    QTest::qWait(100);
    EXPECT_LE(v.conversation()->height(), CardView::kConversationHeight);
    // Qt puts this character in a document's text wherever an inline object such as an image
    // stands, so its absence shows that none was inserted.
    for (const QTextBrowser* text : v.conversation()->findChildren<QTextBrowser*>())
      EXPECT_FALSE(text->toPlainText().contains(QChar::ObjectReplacementCharacter)) << "no image in the answer";
    // Read before the card is torn down, so that destroying a large document does not count as a
    // turn. The value is in microseconds, hence the division by 1000 where it is printed.
    const auto longest = gap.longest();
    view.reset();
    model.reset();
    return longest;
  };
  const auto baseline = longestTurn(QStringLiteral("It is a *noun*."));
  std::printf("a one-line answer: longest turn %.1f ms of work\n", baseline.count() / 1000.0);
  for (const auto& [name, answer] : test::hostileAnswers()) {
    SCOPED_TRACE(name);
    // The size is taken in UTF-8 bytes, since an answer outside ASCII has more bytes than
    // characters. An answer of 1,048,576 bytes or more would no longer test what the card does
    // below the limit.
    ASSERT_LT(answer.toUtf8().size(), 1 << 20);
    const auto longest = longestTurn(answer);
    std::printf("%s: longest turn %.1f ms of work\n", name, longest.count() / 1000.0);
    // The bound is relative to the machine's own speed: with a baseline of 120 ms, an answer fails
    // from 520 ms on.
    EXPECT_LT(longest, baseline + std::chrono::milliseconds(400));
  }
}

// The scene's API server address refuses connections, as the default one
// does where no server runs.
TEST_F(CardViewTest, AskWithoutAServerShowsTheFailureAndKeepsTheQuestionAndTheChips) {
  CardView& v = card(QStringLiteral("house"));
  model->setSavedWord(true);
  model->startAsking();
  QTest::keyClicks(v.askField(), QStringLiteral("Why?"));
  QTest::keyClick(v.askField(), Qt::Key_Return);
  ASSERT_TRUE(test::waitUntil([&] { return !model->isAnswering(); }));
  // Delivers what is still queued when the model stops answering, so that the view is up to date
  // before its labels are read.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(model->turns().size(), 1u);
  EXPECT_EQ(model->turns()[0].failed, QString::fromLatin1(CardModel::kAskFailure));
  bool failureShown = false;
  // The failure label has no accessor, so the labels are searched for its text. Visibility is
  // asked relative to the view, which rules out a label that exists but is hidden.
  for (QLabel* label : v.conversation()->findChildren<QLabel*>()) {
    failureShown = failureShown || (label->text() == QString::fromLatin1(CardModel::kAskFailure) && label->isVisibleTo(&v));
  }
  EXPECT_TRUE(failureShown) << "the failure is shown in the conversation";
  EXPECT_EQ(v.askField()->text(), QStringLiteral("Why?")) << "the question stays in the field to ask again";
  EXPECT_TRUE(v.sendButton()->isEnabled());
  ASSERT_NE(v.suggestions(), nullptr);
  EXPECT_EQ(v.suggestions()->findChildren<PillButton*>().size(), 4);
}

TEST_F(CardViewTest, TheSavedWordFollowsItsDefinition) {
  CardView& v = card(QStringLiteral("house"));
  model->save();
  auto word = model->saved()->asWord();
  ASSERT_TRUE(word);
  // The entry is found once and read after both later saves, so it has to update in place. A view
  // that rebuilt it on a change would leave this pointer dangling.
  auto* entry = v.savedItem()->findChild<WordEntry*>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->meaningLabel()->text(), QStringLiteral("Looking up the meaning"));
  EXPECT_FALSE(entry->spinner()->isHidden());
  word.edit()->definition.meaning = QStringLiteral("a building to live in");
  word.edit()->setDefinitionState(DefinitionState::Ready);
  scene.store->context().save();
  EXPECT_EQ(entry->meaningLabel()->text(), QStringLiteral("a building to live in"));
  EXPECT_TRUE(entry->spinner()->isHidden());
  // The test does not clear the meaning set above, yet the failure line is expected: the state
  // decides what is shown, not whether a meaning was once there.
  word.edit()->setDefinitionState(DefinitionState::Failed);
  scene.store->context().save();
  EXPECT_EQ(entry->meaningLabel()->text(), QStringLiteral("The meaning hasn't arrived yet"));
  // The card uses the compact entry: 28 is the first lemma size checked in the next test, against
  // 40 for the full one.
  EXPECT_EQ(entry->lemmaLabel()->font().pixelSize(), 28);
}

TEST(WordEntrySizes, CompactAndFull) {
  // The first argument picks the compact sizes. The second reduces the lemma in both forms, from
  // 28 to 24 and from 40 to 32.
  EXPECT_EQ(WordEntry::sizes(true, false).lemma, 28);
  EXPECT_EQ(WordEntry::sizes(false, false).lemma, 40);
  EXPECT_EQ(WordEntry::sizes(true, true).lemma, 24);
  EXPECT_EQ(WordEntry::sizes(false, true).lemma, 32);
  EXPECT_EQ(WordEntry::sizes(false, false).example, 17);
  EXPECT_EQ(SavedEntry::sentenceSizes(true).text, 18);
  EXPECT_EQ(SavedEntry::sentenceSizes(false).translation, 18);
}

TEST_F(CardViewTest, TheBadgeShowsALetterTileWithoutIcons) {
  Source pdf;
  pdf.document = QUrl::fromLocalFile(QStringLiteral("/books/Lisbon.pdf"));
  EXPECT_EQ(SourceBadge(pdf, 18, scene.sites).tileLabel(), QStringLiteral("PDF"));
  Source unknown;
  unknown.desktopID = QStringLiteral("no.such.application");
  EXPECT_EQ(SourceBadge(unknown, 18, scene.sites).tileLabel(), QStringLiteral("U"));
  EXPECT_TRUE(SourceBadge::applicationIcon(QStringLiteral("../../etc/passwd")).isNull());
}

class CardControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { Motion::setAnimates(false); }

  // Builds the controller at the first call and returns the same one afterwards, so a test can set
  // up the scene and the focus before the controller exists.
  CardController& controller() {
    if (!cards) {
      cards = std::make_unique<CardController>(
          CardController::Services{*scene.store, scene.services.language, *scene.reading, *scene.translation,
                                   scene.services.analytics, scene.connectivity, scene.sites, scene.speaker, focus});
      // A fixed pointer position makes the card's place predictable, wherever the real pointer is
      // on the machine.
      cards->pointer = [] { return QPointF(300, 200); };
    }
    return *cards;
  }

  test::CardScene scene;
  FakeWindowFocus focus;
  // Declared last so that it is destroyed first, while the scene and the focus it works with still
  // exist.
  std::unique_ptr<CardController> cards;
};

TEST_F(CardControllerTest, ShowingCountsTheLookupAndPlacesTheCardBesideThePointer) {
  scene.english(QStringLiteral("house"));
  controller().show(selectionOf(QStringLiteral("house")));
  ASSERT_NE(controller().panel(), nullptr);
  EXPECT_EQ(scene.services.events.names(), QStringList{QStringLiteral("mac_lookup_shown")});
  EXPECT_EQ(scene.services.events.events[0].second.value(QStringLiteral("input")), QStringLiteral("desktop"));
  // With the pointer at (300, 200), the card starts 24 to the left and 18 below: 300 - 24 = 276
  // and 200 + 18 = 218.
  EXPECT_EQ(controller().panel()->cardGeometry().topLeft(), QPoint(276, 218));
  EXPECT_TRUE(focus.watching());
  EXPECT_EQ(focus.everyDesktop, controller().panel()->winId()) << "the card shows on every virtual desktop";
}

TEST_F(CardControllerTest, ACardAboutASavedWordOpensAskingWithoutTheEvent) {
  scene.english(QStringLiteral("house"));
  // With both flags set, the card skips the lookup body and starts in the conversation, and no
  // lookup is counted.
  controller().show(selectionOf(QStringLiteral("house")), true, true);
  ASSERT_NE(controller().model(), nullptr);
  EXPECT_EQ(controller().model()->mode(), CardModel::Mode::Ask);
  EXPECT_TRUE(scene.services.events.names().isEmpty());
}

TEST_F(CardControllerTest, ATextTooLongShowsNothingAndClosesTheCardOnShow) {
  scene.english(QStringLiteral("house"));
  controller().show(selectionOf(QStringLiteral("house")));
  // A selection of 401 letters is already too long. It does not leave the earlier card standing,
  // which would show a word the learner no longer has selected.
  controller().show(selectionOf(QString(401, QLatin1Char('a'))));
  EXPECT_EQ(controller().panel(), nullptr);
}

TEST_F(CardControllerTest, APressOutsideClosesAndAPressInsideDoesNot) {
  // Set before the card is shown, because this is the window that the controller has to remember
  // and return to.
  focus.setFocused(77);
  scene.english(QStringLiteral("house"));
  controller().show(selectionOf(QStringLiteral("house")));
  const qreal ratio = controller().panel()->devicePixelRatioF();
  focus.setFocused(controller().panel()->winId());
  // The card's geometry is in logical pixels and the press in physical ones, so the centre is
  // scaled: at a ratio of 2, (400, 300) becomes (800, 600).
  focus.press((controller().panel()->cardGeometry().center() * ratio));
  EXPECT_NE(controller().panel(), nullptr);
  focus.press(QPoint(5, 5));
  EXPECT_EQ(controller().panel(), nullptr);
  EXPECT_FALSE(focus.watching());
  EXPECT_EQ(focus.focused(), 77u) << "the keyboard went back to the window the learner was reading in";
}

TEST_F(CardControllerTest, FocusStaysWhereTheLearnerWentMeanwhile) {
  focus.setFocused(77);
  scene.english(QStringLiteral("house"));
  controller().show(selectionOf(QStringLiteral("house")));
  // The focus leaves for a third window while the card is open. Closing gives the focus back only
  // if the card's own panel holds it, as in the test above; here, returning to 77 would pull the
  // learner away from 88.
  focus.setFocused(88);
  QTest::keyClick(controller().view(), Qt::Key_Escape);
  EXPECT_EQ(controller().panel(), nullptr);
  EXPECT_EQ(focus.focused(), 88u);
}

}  // namespace
}  // namespace dravin
