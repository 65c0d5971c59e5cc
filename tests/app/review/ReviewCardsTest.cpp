/*
 * Checks the review cards from their lookup functions up to whole practice runs. The first tests
 * compare static functions with rows of expected values, and one sends real key events to a small
 * window. The rest build a ReviewView over a test scene, answer cards by key or by direct call,
 * and read the result from the card, the session and the store. In those runs the words are
 * inserted first, then run() saves, shows the view and begins the session; until then there is no
 * card to press keys on.
 */
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "support/PracticeScene.h"
#include "app/review/BuildCard.h"
#include "app/review/CardKeys.h"
#include "app/review/CardPieces.h"
#include "app/review/RecallCard.h"
#include "app/review/ReflectCards.h"
#include "app/widgets/PillButton.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredReflection.h"
#include "core/review/PracticeFixtures.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

using test::at;
using Key = CardKeys::Key;
using Card = ReviewCardFrame::Card;

// A kind whose card is Unavailable still has a family name: ExplainIdea gives "Write". Nothing
// here walks the enum, so a new kind needs its own row.
TEST(ReviewCardKinds, CardAndFamilyByKind) {
  using K = ReviewItem::Kind;
  const struct {
    K kind;
    Card card;
    const char* family;
  } cases[] = {
      {K::Word, Card::Recall, "Recall"},         {K::Expression, Card::Recall, "Recall"},
      {K::Translate, Card::Build, "Translate"},  {K::Agree, Card::Agree, "Reflect"},
      {K::Applied, Card::Applied, "Reflect"},    {K::ExplainIdea, Card::Unavailable, "Write"},
      {K::MainLesson, Card::Unavailable, "Write"}, {K::Listen, Card::Unavailable, "Listen"},
      {K::SpeakIdea, Card::Unavailable, "Speak"}, {K::SpeakLesson, Card::Unavailable, "Speak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(ReviewCardFrame::cardOf(c.kind), c.card);
    EXPECT_EQ(ReviewCardFrame::familyName(c.kind), QString::fromLatin1(c.family));
  }
  EXPECT_EQ(ReviewCardFrame::recallPrompt(QStringLiteral("Wanderlust ")), QStringLiteral("What does “Wanderlust ” mean?"));
}

// Pins the outcome strings letter by letter, since their spelling follows no single pattern:
// "notYet" is in camel case, "cant_write" has an underscore. skipped and cantWrite are the two
// that isNoted turns down.
TEST(ReviewCardOutcomes, TheTextsAndWhichAreTallied) {
  const struct {
    QString outcome;
    const char* text;
    bool tallied;
  } cases[] = {
      {Outcome::correct, "correct", true},     {Outcome::wrong, "wrong", true},
      {Outcome::clear, "clear", true},         {Outcome::partial, "partial", true},
      {Outcome::missed, "missed", true},       {Outcome::unchecked, "unchecked", true},
      {Outcome::written, "written", true},     {Outcome::yes, "yes", true},
      {Outcome::notYet, "notYet", true},       {Outcome::na, "na", true},
      {Outcome::skipped, "skipped", false},    {Outcome::cantWrite, "cant_write", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.outcome, QString::fromLatin1(c.text));
    EXPECT_EQ(ReviewSession::isNoted(c.outcome), c.tallied);
  }
}

TEST(CardKeysTable, KeysByModifierAndTyping) {
  // Three rules meet here. While typing, plain digits, Backspace and Return give no key, yet
  // Ctrl+Return still counts. The keypad flag is ignored, so keypad 3 is Three and Enter is
  // Return. Other modifiers block the match, as with Ctrl+2 and Shift+Return.
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool typing;
    std::optional<Key> expected;
  } cases[] = {
      {"digit", Qt::Key_2, Qt::NoModifier, false, Key::Two},
      {"digit while typing", Qt::Key_2, Qt::NoModifier, true, std::nullopt},
      {"digit with Ctrl", Qt::Key_2, Qt::ControlModifier, false, std::nullopt},
      {"five is no card's", Qt::Key_5, Qt::NoModifier, false, std::nullopt},
      {"keypad digit", Qt::Key_3, Qt::KeypadModifier, false, Key::Three},
      {"space", Qt::Key_Space, Qt::NoModifier, false, Key::Space},
      {"tab", Qt::Key_Tab, Qt::NoModifier, false, Key::Tab},
      {"backspace while typing", Qt::Key_Backspace, Qt::NoModifier, true, std::nullopt},
      {"return", Qt::Key_Return, Qt::NoModifier, false, Key::Return},
      {"enter", Qt::Key_Enter, Qt::KeypadModifier, false, Key::Return},
      {"return while typing", Qt::Key_Return, Qt::NoModifier, true, std::nullopt},
      {"escape", Qt::Key_Escape, Qt::NoModifier, false, Key::Escape},
      {"ctrl return", Qt::Key_Return, Qt::ControlModifier, false, Key::CtrlReturn},
      {"ctrl return while typing", Qt::Key_Return, Qt::ControlModifier, true, Key::CtrlReturn},
      {"shift return", Qt::Key_Return, Qt::ShiftModifier, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    EXPECT_EQ(CardKeys::keyOf(event, c.typing), c.expected);
  }
}

TEST(CardKeysWidget, PlainKeysGoToAFocusedFieldAndTabIsTakenBeforeFocus) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* card = new QWidget(&window);
  auto* field = new QLineEdit(card);
  auto* other = new QLineEdit(card);
  auto* cardLayout = new QVBoxLayout(card);
  cardLayout->addWidget(field);
  cardLayout->addWidget(other);
  layout->addWidget(card);
  auto* keys = new CardKeys(card);
  int twos = 0, tabs = 0, sends = 0;
  keys->bind(Key::Two, [&] { return ++twos, true; });
  keys->bind(Key::Tab, [&] { return ++tabs, true; });
  keys->bind(Key::CtrlReturn, [&] { return ++sends, true; });
  window.show();
  // A field gets the keyboard focus only in an active window, so showing and activating it come
  // before the first setFocus().
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::setActiveWindow(&window);

  window.setFocus();
  QTest::keyClick(&window, Qt::Key_2);
  EXPECT_EQ(twos, 1);

  field->setFocus();
  ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }));
  QTest::keyClick(field, Qt::Key_2);
  EXPECT_EQ(twos, 1);
  EXPECT_EQ(field->text(), QStringLiteral("2"));
  // Sent to the field while it has the focus, and the binding still fires, unlike the plain 2
  // before it, which became text.
  QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(sends, 1);

  // Tab while no field types reaches the card, and the focus stays.
  window.setFocus();
  QTest::keyClick(&window, Qt::Key_Tab);
  EXPECT_EQ(tabs, 1);
  EXPECT_FALSE(other->hasFocus());
}

// The view is declared after the scene and so destroyed before it, while the scene that made it is
// still alive; swapping the two members would turn that round.
class PracticeCards : public ::testing::Test {
 protected:
  // The scene's time is 20 May at 9:00. Dates expected below are measured from it: a grade given
  // in a run carries this moment.
  std::unique_ptr<test::PracticeScene> scene = std::make_unique<test::PracticeScene>(at(5, 20, 9));
  std::unique_ptr<ReviewView> view;

  // Inserts without saving, which run() does later. The returned reference is the inserted object
  // itself, so a test can read the grade from it once a card has written it.
  store::Ref<Word> word(const QString& lemma, const QString& meaning) {
    auto w = test::savedWord(lemma, meaning, at(5, 1));
    scene->context().insert(w);
    return w;
  }
  // The session begins after the window is active, so that the first card can take the keyboard.
  // ASSERT macros return from the enclosing function, so this must stay void, and a failure here
  // ends run() but not the test that called it.
  void run(std::vector<ReviewItem> items) {
    scene->context().save();
    view = scene->makeView();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QApplication::setActiveWindow(view.get());
    view->session().begin(std::move(items));
    ASSERT_NE(view->card(), nullptr);
  }
  // Gives null when there is no card and also when the card's body is of another type. Ask again
  // after moving on: the next item gets a fresh card, and a kept pointer belongs to the old one.
  template <class T>
  T* body() {
    return view->card() ? qobject_cast<T*>(view->card()->body()) : nullptr;
  }
  // Sends the key straight to the card's body, wherever the focus is, so it needs a current card.
  // A test about focus has to send its keys to the focused widget instead.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view->card()->body(), Qt::Key(key), modifiers);
  }
  // Searches the current context at the time of the call, so after a reopen it reads what was
  // stored. An unknown key gives an empty reference.
  store::Ref<ReviewTrack> trackOf(const QString& key) {
    for (const auto& t : scene->context().fetch(store::Fetch<ReviewTrack>{})) {
      if (t->key == key) return t;
    }
    return {};
  }
};

TEST_F(PracticeCards, RecallPicksOnceGradesAtOnceAndReportsAtNext) {
  const auto w = word(QStringLiteral("apprivoiser"), QStringLiteral("to tame"));
  run({ReviewItem::word(w, Choices{{"to tame", "to sing", "to lend", "to bake"}, 0}),
       ReviewItem::word(word(QStringLiteral("emprunter"), QStringLiteral("to borrow")),
                        Choices{{"to tame", "to borrow", "to lend", "to bake"}, 1})});
  auto* card = body<RecallCard>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->clozeLabel(), nullptr);
  EXPECT_FALSE(card->nextButton()->isVisibleTo(card));
  press(Qt::Key_Return);  // nothing picked: Return does nothing
  EXPECT_EQ(view->session().answered(), 0);

  press(Qt::Key_2);
  press(Qt::Key_3);  // a second key changes nothing
  EXPECT_EQ(card->picked(), 1);
  // Passes for zero or one sound and fails for two, where the expected value would be 1. So a run
  // in which no sound starts is accepted, but not a second sound from the second key.
  EXPECT_EQ(scene->sound.started(), scene->sound.started() > 0 ? 1 : 0);
  // A wrong pick marks two rows: the true answer, option 0, as Right and the picked option 1 as
  // Wrong.
  EXPECT_EQ(card->option(0)->mark(), OptionRow::Mark::Right);
  EXPECT_EQ(card->option(1)->mark(), OptionRow::Mark::Wrong);
  EXPECT_EQ(card->option(1)->rowColour(), CardLook::wrongTint());
  EXPECT_EQ(card->option(2)->mark(), OptionRow::Mark::None);
  EXPECT_TRUE(card->feedback()->isVisibleTo(card));
  EXPECT_TRUE(w->review.lastGradedAt.has_value());
  EXPECT_EQ(view->session().answered(), 0);  // the run hears of it at Next

  press(Qt::Key_Return);
  EXPECT_EQ(view->session().answered(), 1);
  EXPECT_EQ(view->session().tally().right, 0);
  EXPECT_EQ(view->session().index(), 1);
  // A fresh card for the next item, nothing picked.
  auto* second = body<RecallCard>();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, card);
  EXPECT_FALSE(second->picked().has_value());
}

TEST_F(PracticeCards, EachNewCardTakesTheKeysFromAFieldElsewhere) {
  run({ReviewItem::word(word(QStringLiteral("emprunter"), QStringLiteral("to borrow")),
                        Choices{{"to tame", "to borrow", "to lend", "to bake"}, 1}),
       ReviewItem::word(word(QStringLiteral("rêver"), QStringLiteral("to dream")),
                        Choices{{"to dream", "to borrow", "to lend", "to bake"}, 0})});
  auto* search = new QLineEdit(view.get());  // a field of the window, outside the card
  search->show();
  search->setFocus();
  ASSERT_TRUE(test::waitUntil([&] { return search->hasFocus(); }));
  QTest::keyClick(search, Qt::Key_2);
  EXPECT_EQ(search->text(), QStringLiteral("2"));
  EXPECT_FALSE(body<RecallCard>()->picked().has_value());
  // Called directly, with no key or click, so the test itself does not move the focus out of the
  // search field before the next card comes in.
  body<RecallCard>()->pick(1);
  body<RecallCard>()->next();
  ASSERT_EQ(view->session().index(), 1);
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  EXPECT_NE(focused, search);
  // Goes to whichever widget has the focus, not to the body as press() would, so the pick shows
  // that the focus landed where the card's keys are heard. Key 1 is option 0.
  QTest::keyClick(focused, Qt::Key_1);
  EXPECT_EQ(body<RecallCard>()->picked(), 0);
}

TEST_F(PracticeCards, AGradeGivenBeforeLeavingSurvivesAReopen) {
  const auto w = word(QStringLiteral("apprivoiser"), QStringLiteral("to tame"));
  run({ReviewItem::word(w, Choices{{"to sing", "to tame", "to lend", "to bake"}, 1})});
  press(Qt::Key_2);
  view.reset();  // quit on the feedback, before Next
  scene->reopen();
  // The word is fetched anew and found by lemma. The reference w dates from before the reopen and
  // would show the grade even if it had never been saved.
  const auto words = scene->context().fetch(store::Fetch<Word>{});
  const auto found = std::find_if(words.begin(), words.end(), [](const auto& x) { return x->lemma == QStringLiteral("apprivoiser"); });
  ASSERT_NE(found, words.end());
  ASSERT_TRUE((*found)->review.lastGradedAt.has_value());
  EXPECT_EQ(*(*found)->review.lastGradedAt, at(5, 20, 9));
  EXPECT_EQ((*found)->review.reps, 1);
}

TEST_F(PracticeCards, AnExpressionShowsItsGappedSentence) {
  const auto w = word(QStringLiteral("take off"), QStringLiteral("to leave the ground"));
  run({ReviewItem::expression(w, QStringLiteral("The plane will \u2009_____\u2009 at noon."),
                              Choices{{"take off", "run", "look up", "give in"}, 0})});
  auto* card = body<RecallCard>();
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card->clozeLabel(), nullptr);
  EXPECT_EQ(card->clozeLabel()->text(), QStringLiteral("The plane will \u2009_____\u2009 at noon."));
  press(Qt::Key_1);
  press(Qt::Key_Return);
  EXPECT_EQ(view->session().tally().right, 1);
}

// The gloss is the one part that varies. The first field is the key by which the track is found
// later, so sentences made here share one track.
BuildSentence sentence(std::optional<QString> gloss) {
  return BuildSentence{QStringLiteral("translate:word:chat"), QStringLiteral("The cat sleeps on the mat."),
                       QStringLiteral("en"), std::move(gloss), std::nullopt, QStringLiteral("From your notebook")};
}

TEST_F(PracticeCards, BuildWithTheServerDownUsesTheKnownGloss) {
  run({ReviewItem::translate(sentence(QStringLiteral("El gato duerme en la alfombra.")))});
  auto* card = body<BuildCard>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(BuildCard::title(QStringLiteral("en")), QStringLiteral("Write this in English"));
  // The card prepares in the background, so this waits up to 8 seconds for it to leave Preparing.
  // Waiting for Ready itself would make a Failed card look like a plain timeout.
  ASSERT_TRUE(test::waitUntil([&] { return card->state() != BuildCard::State::Preparing; }, 8000));
  ASSERT_EQ(card->state(), BuildCard::State::Ready);
  EXPECT_EQ(card->gloss(), QStringLiteral("El gato duerme en la alfombra."));
  ASSERT_TRUE(card->bank().has_value());
  QStringList bank;
  for (const auto& tile : card->bank()->tiles) bank << tile.text;
  // Sorted because the order of the tiles is not under test. Capitals sort first, hence "The" at
  // the front. The full stop is on no tile, and "The" and "the" are two tiles.
  bank.sort();
  EXPECT_EQ(bank, (QStringList{"The", "cat", "mat", "on", "sleeps", "the"}));

  EXPECT_FALSE(card->undoButton()->isEnabled());
  press(Qt::Key_Return);  // nothing picked: no check
  EXPECT_FALSE(card->correct().has_value());
  // The answer in order; "The" and "the" may take either place.
  for (const QString& text : card->bank()->answer) {
    const auto& tiles = card->bank()->tiles;
    for (const auto& tile : tiles) {
      // Skips tiles already in the line. Without this the second "the" would find the first tile
      // again, pickTile would ignore it, and the line would end one word short.
      const bool used = std::find(card->picked().begin(), card->picked().end(), tile) != card->picked().end();
      if (!used && tile.text.compare(text, Qt::CaseInsensitive) == 0) {
        card->pickTile(tile);
        break;
      }
    }
  }
  card->pickTile(card->bank()->tiles.front());  // already in the line: nothing
  EXPECT_EQ(card->picked().size(), 6u);
  // Takes off the last tile, "mat", since the picks followed the answer; putting it back makes the
  // line six long again.
  press(Qt::Key_Backspace);
  EXPECT_EQ(card->picked().size(), 5u);
  card->pickTile(*std::find_if(card->bank()->tiles.begin(), card->bank()->tiles.end(),
                               [](const auto& t) { return t.text == QStringLiteral("mat"); }));
  // Return has two meanings in turn: this one checks the full line, the next one reports the
  // result and moves on.
  press(Qt::Key_Return);
  ASSERT_EQ(card->correct(), true);
  EXPECT_EQ(card->state(), BuildCard::State::Checked);
  press(Qt::Key_Return);
  EXPECT_EQ(view->session().tally().right, 1);
  const auto track = trackOf(QStringLiteral("translate:word:chat"));
  ASSERT_TRUE(track);
  EXPECT_EQ(track->step, 1);
}

// Neither sentence has a usable gloss: one has none, the other is three spaces, and blank counts
// as none. Both use the key of the inserted track, so it could be moved twice.
TEST_F(PracticeCards, BuildWithoutAnyTranslationReportsUncheckedAndLeavesTheTrack) {
  scene->context().insert(test::track(QStringLiteral("translate:word:chat"), at(5, 19), 2));
  run({ReviewItem::translate(sentence(std::nullopt)), ReviewItem::translate(sentence(QStringLiteral("   ")))});
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* card = body<BuildCard>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return card->state() != BuildCard::State::Preparing; }, 8000));
    ASSERT_EQ(card->state(), BuildCard::State::Failed);
    press(Qt::Key_Return);
  }
  EXPECT_TRUE(view->session().finished());
  EXPECT_EQ(view->session().tally().answered, 2);
  // Both cards count as answered but not as checked, because no line was compared with the answer.
  // For the same reason the track below keeps its step 2 and its due date.
  EXPECT_EQ(view->session().tally().checked, 0);
  const auto track = trackOf(QStringLiteral("translate:word:chat"));
  ASSERT_TRUE(track);
  EXPECT_EQ(track->step, 2);
  EXPECT_EQ(track->dueAt, at(5, 19));
  QStringList outcomes;
  for (const auto& [name, properties] : scene->services.events.events) {
    if (name == QLatin1String("today_review_answered")) outcomes << properties.value(QStringLiteral("outcome")).toString();
  }
  EXPECT_EQ(outcomes, (QStringList{"unchecked", "unchecked"}));
}

TEST_F(PracticeCards, AgreeKeepsTheAnswerAsTypedAndMovesTheTrack) {
  const auto idea = word(QStringLiteral("Small habits beat big plans."), QStringLiteral(""));
  run({ReviewItem::agree(idea)});
  auto* card = body<AgreeCard>();
  ASSERT_NE(card, nullptr);
  card->answer()->setFocus();
  ASSERT_TRUE(test::waitUntil([&] { return card->answer()->hasFocus(); }));
  // These spaces stay in the field and end up at the front of the saved answer. White space is
  // ignored when deciding whether there is an answer, but storing trims nothing.
  QTest::keyClicks(card->answer(), QStringLiteral("   "));
  QTest::keyClick(card->answer(), Qt::Key_Return, Qt::ControlModifier);  // blank: nothing
  EXPECT_FALSE(card->saveButton()->isEnabled());
  EXPECT_EQ(view->session().answered(), 0);

  QTest::keyClicks(card->answer(), QStringLiteral("Yes, 2 of them "));
  EXPECT_EQ(card->answer()->toPlainText(), QStringLiteral("   Yes, 2 of them "));  // digits typed, not picked
  EXPECT_TRUE(card->saveButton()->isEnabled());
  QTest::keyClick(card->answer(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(view->session().answered(), 1);

  scene->reopen();
  const auto reflections = scene->context().fetch(store::Fetch<StoredReflection>{});
  ASSERT_EQ(reflections.size(), 1u);
  EXPECT_EQ(reflections[0]->answer, QStringLiteral("   Yes, 2 of them "));
  EXPECT_EQ(reflections[0]->subject, QStringLiteral("Small habits beat big plans."));
  EXPECT_EQ(reflections[0]->question, AgreeCard::kQuestion);
  EXPECT_FALSE(reflections[0]->readingID.has_value());
  // An item's id is the key of its track, so building the same item again is enough to find it.
  const auto track = trackOf(ReviewItem::agree(idea).id());
  ASSERT_TRUE(track);
  EXPECT_EQ(track->step, 1);
}

// A single key stores the answer and moves on, with no Return after it. Of the three answers,
// notYet alone sets a new check, seven days on: 20 May at 9:00 gives 27 May at 9:00.
TEST_F(PracticeCards, AppliedStoresTheAnswerByItsKey) {
  const struct {
    int key;
    const char* stored;
    bool asksAgain;
  } cases[] = {{Qt::Key_1, "yes", false}, {Qt::Key_2, "notYet", true}, {Qt::Key_3, "na", false}};
  std::vector<ReviewItem> items;
  std::vector<store::Ref<StoredReflection>> notes;
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto note = std::make_shared<StoredReflection>(QStringLiteral("What now?"), QStringLiteral("Read daily"),
                                                   QStringLiteral("Reading a little each day"),
                                                   i == 0 ? QString() : QStringLiteral("A reading"), std::nullopt);
    notes.push_back(scene->context().insert(note));
    items.push_back(ReviewItem::applied(notes.back()));
  }
  run(items);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].stored);
    ASSERT_NE(body<AppliedCard>(), nullptr);
    press(cases[i].key);
    EXPECT_EQ(notes[i]->appliedRaw, QString::fromLatin1(cases[i].stored));
    EXPECT_EQ(notes[i]->applyCheckDue.has_value(), cases[i].asksAgain);
    if (cases[i].asksAgain) {
      EXPECT_EQ(*notes[i]->applyCheckDue, scene->calendar.addingDays(7, at(5, 20, 9)));
    }
    EXPECT_EQ(view->session().answered(), int(i) + 1);
  }
  EXPECT_TRUE(view->session().finished());
  EXPECT_EQ(view->session().tally().answered, 3);
  // yes, notYet and na have no right or wrong, so three answers leave checked at 0.
  EXPECT_EQ(view->session().tally().checked, 0);
}

}  // namespace
}  // namespace dravin
