/*
 * Follows a persona story from its text to the reader's answer about it. The first tests call the
 * static functions that choose scenes and labels, without a window. The StoryPage tests open the
 * profile against a local API double and watch the page's status go from writing or failure to the
 * story, so the notebook and the double's next answer must be set up before the page opens. The
 * Feedback tests put a card over stored chapters and check three things together: what is written
 * to the chapter, what is reported as an event, and whether a sync is requested.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "app/profile/PersonaFeedbackCard.h"
#include "app/profile/PersonaStoryPage.h"
#include "app/widgets/DinoBanner.h"
#include "app/widgets/PillButton.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/ApiServer.h"
#include "support/PrintTo.h"
#include "support/ProfileScene.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using Status = PersonaStoryPage::Status;

// The sample has text for every scene, so a test blanks just the fields it is about. The time
// given keeps several chapters apart.
PersonaStory filled(double at, const QString& target = QStringLiteral("en")) {
  PersonaStory s = PersonaStoryPage::sampleStory(QDateTime::currentDateTimeUtc());
  s.generatedAt = at;
  s.target = target;
  return s;
}

TEST(StoryScenes, ScenesComeInOrderAndOnlyWhenThereIsText) {
  PersonaStory only = filled(0);
  only.voice = only.habit = only.drawn = {};
  only.unknown.clear();
  QStringList ids;
  for (const auto& scene : PersonaStoryPage::scenes(only, QStringLiteral("English"))) ids << scene.id;
  EXPECT_EQ(ids, (QStringList{"map", "works", "name"}));
  ids.clear();
  const auto all = PersonaStoryPage::scenes(filled(0), QStringLiteral("English"));
  for (const auto& scene : all) ids << scene.id;
  EXPECT_EQ(ids, (QStringList{"map", "voice", "works", "habit", "drawn", "unknown", "name"}));
  // The language name passed in goes into the question, not the story's language code.
  EXPECT_EQ(all[1].question, QStringLiteral("How does my English sound?"));
}

TEST(StoryScenes, ChapterLabelCountsChaptersThatSaySomething) {
  QList<PersonaChapter> chapters;
  EXPECT_EQ(PersonaStoryPage::chapterLabel(chapters), QStringLiteral("Your story"));
  chapters.append(PersonaChapter::of(filled(1), std::nullopt));
  PersonaStory empty = filled(2);
  // The map and the unknown part are left in, yet this chapter isn't counted: these four texts
  // decide whether a chapter says something. One counted chapter gets no number, so the label
  // below stays plain, and the four chapters at the end give Chapter 3.
  empty.voice = empty.works = empty.habit = empty.drawn = {};
  chapters.append(PersonaChapter::of(empty, std::nullopt));
  EXPECT_EQ(PersonaStoryPage::chapterLabel(chapters), QStringLiteral("Your story"));
  chapters.append(PersonaChapter::of(filled(3), std::nullopt));
  chapters.append(PersonaChapter::of(filled(4), std::nullopt));
  EXPECT_EQ(PersonaStoryPage::chapterLabel(chapters), QStringLiteral("Your story · Chapter 3"));
  EXPECT_EQ(PersonaStoryPage::greeting(QStringLiteral("Ana")),
            QStringLiteral("Ana, Here is what I've come to understand about how you learn."));
  EXPECT_EQ(PersonaStoryPage::greeting(std::nullopt), QStringLiteral("Here is what I've come to understand about how you learn."));
}

// The profile over a month of reading, its story written by the API double.
class StoryPage : public ::testing::Test {
 protected:
  StoryPage() { scene.notebook.services.defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("en")); }
  // Runs before the members are destroyed, so the kept-open connections are dropped while the
  // server they lead to still exists.
  void TearDown() override { scene.notebook.services.network.clearConnectionCache(); }
  template <class T>
  T* find(QWidget* in, const QString& name) {
    // Both the type and the object name must match, otherwise this is null.
    return in->findChild<T*>(name);
  }
  void settle() {
    // Several rounds, since handling one event may post another. This doesn't wait for the server;
    // whatever depends on an answer goes through waitUntil().
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  bool waitUntil(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }

  // Must stay above the scene, which takes its URL on construction and is destroyed before it.
  test::ApiServer api;
  test::ProfileScene scene{api.url()};
};

TEST_F(StoryPage, FromNoStoryThroughWritingToTheScenes) {
  scene.fill(test::ProfileScene::Span::Month);
  // Status 0 leaves the answer a normal one and merely holds it back by 400 ms, long enough for
  // the page to be seen in its writing state.
  api.failNext({.status = 0, .body = {}, .delayMs = 400});
  auto view = scene.view();
  view->resize(1000, 900);
  view->show();
  EXPECT_FALSE(view->showingStory());
  view->storyButton()->click();
  ASSERT_TRUE(view->showingStory());
  PersonaStoryPage* page = view->storyPage();
  settle();
  EXPECT_EQ(page->status(), Status::Writing);
  EXPECT_TRUE(find<QWidget>(page, QStringLiteral("status")));
  ASSERT_TRUE(waitUntil([&] { return page->status() == Status::Story; }));
  settle();
  // One request: the delay answered it late, not a second time.
  EXPECT_EQ(api.http().requestCount(), 1u);
  EXPECT_TRUE(find<QWidget>(page, QStringLiteral("scene-map")));
  EXPECT_TRUE(find<QWidget>(page, QStringLiteral("scene-name")));
  auto* banner = find<DinoBanner>(page, QStringLiteral("storyBanner"));
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->title()->text(), QStringLiteral("A reader who keeps going"));
  // The title comes from the server's answer, so markup in it has to appear as written and not be
  // rendered.
  EXPECT_EQ(banner->title()->textFormat(), Qt::PlainText);
  EXPECT_EQ(scene.notebook.services.sync.requests, 1);
  EXPECT_EQ(scene.notebook.services.events.names().count(QStringLiteral("persona_story_generated")), 1);

  // Back to the profile, whose banner now shows the story's line.
  find<QToolButton>(page, QStringLiteral("backToProfile"))->click();
  settle();
  EXPECT_FALSE(view->showingStory());
  EXPECT_EQ(view->shown().headline, QStringLiteral("A reader who keeps going"));
  // The story was just read on its page, so the profile must not announce it as a new chapter.
  EXPECT_FALSE(view->storyButton()->property("newChapter").toBool());
}

TEST_F(StoryPage, AFailureOffersTryAgain) {
  scene.fill(test::ProfileScene::Span::Month);
  // Queued before the view is made, because opening the story page already sends the request. It
  // covers one request, so the second try gets the normal answer.
  api.failNext({.status = 500, .body = "{}"});
  // With true the view opens straight on the story page, without a click on the story button.
  auto view = scene.view(true);
  view->resize(1000, 900);
  view->show();
  PersonaStoryPage* page = view->storyPage();
  ASSERT_TRUE(waitUntil([&] { return page->status() == Status::Failed; }));
  settle();
  auto* again = find<PillButton>(page, QStringLiteral("tryAgain"));
  ASSERT_TRUE(again);
  again->click();
  ASSERT_TRUE(waitUntil([&] { return page->status() == Status::Story; }));
  // The failed request and the one from the button: the page must not repeat a failed request by
  // itself.
  EXPECT_EQ(api.http().requestCount(), 2u);
}

TEST_F(StoryPage, TooLittleMaterialShowsHowFarItIs) {
  // One reading is too few for a story, so the page shows the count and sends no request.
  auto reading = std::make_shared<StoredReading>();
  reading->title = QStringLiteral("One");
  scene.notebook.context().insert(reading);
  scene.notebook.save();
  auto view = scene.view(true);
  view->show();
  settle();
  PersonaStoryPage* page = view->storyPage();
  EXPECT_EQ(page->status(), Status::Material);
  EXPECT_EQ(find<QLabel>(page, QStringLiteral("materialCount"))->text(), QStringLiteral("1 of 3 readings"));
  EXPECT_EQ(api.http().requestCount(), 0u);
}

TEST_F(StoryPage, TheSampleNeverAsksTheServer) {
  // The second true asks for the sample story, and the last argument presets the card's answer,
  // which also opens its reasons.
  auto view = scene.view(true, true, QStringLiteral("partly"));
  view->show();
  settle();
  PersonaStoryPage* page = view->storyPage();
  EXPECT_EQ(page->status(), Status::Story);
  EXPECT_EQ(api.http().requestCount(), 0u);
  ASSERT_TRUE(page->feedback());
  PersonaFeedbackModel& model = page->feedback()->model();
  EXPECT_EQ(model.rating(), PersonaChapter::Rating::Partly);
  EXPECT_TRUE(model.reasonsOpen());
  EXPECT_EQ(model.chapter()->version, QStringLiteral("sample"));
  // The card thanks as it would for a real chapter, but nothing may be stored, reported or synced
  // for the sample.
  model.choose(PersonaChapter::Rating::Right);
  EXPECT_EQ(model.step(), PersonaFeedbackModel::Step::Thanked);
  EXPECT_FALSE(scene.notebook.services.defaults.contains(DefaultsKeys::personaChapters));
  EXPECT_TRUE(scene.notebook.services.events.events.isEmpty());
  EXPECT_EQ(scene.notebook.services.sync.requests, 0);
}

// The feedback card over stored chapters.
class Feedback : public ::testing::Test {
 protected:
  // The members, the card among them, exist before this body runs. The card therefore starts over
  // an empty store and has to pick up chapters saved later. The newest is the last in the list,
  // and its version "v3" is what the events are checked for.
  Feedback() {
    scene.stories.save(filled(100), std::nullopt);
    newest = scene.stories.save(filled(200), QStringLiteral("v3"));
  }
  PersonaChapter stored() { return scene.stories.chapters().last(); }
  // Needs at least one reported event, as stored() needs one chapter: last() may not be called on
  // an empty list.
  QVariantMap lastEvent() { return scene.notebook.services.events.events.last().second; }
  void click(PersonaFeedbackCard& card, const QString& name) {
    // Looked up again for each click, because the buttons on show depend on the answer given so
    // far.
    auto* button = card.findChild<QAbstractButton*>(name);
    ASSERT_TRUE(button) << name.toStdString();
    button->click();
    QApplication::processEvents();
  }

  test::ProfileScene scene;
  PersonaChapter newest;
  PersonaFeedbackCard card{scene.stories, scene.notebook.services.sync, scene.notebook.services.analytics, std::nullopt,
                           std::nullopt};
};

TEST_F(Feedback, SpotOnSendsAtOnceWithoutReasons) {
  click(card, QStringLiteral("answer-partly"));
  click(card, QStringLiteral("reason-tone"));
  click(card, QStringLiteral("part-habit"));
  click(card, QStringLiteral("answer-right"));
  const PersonaChapter c = stored();
  EXPECT_EQ(c.rating, PersonaChapter::Rating::Right);
  // Reasons and parts ticked under another answer are dropped from the chapter when the answer
  // becomes Right. The event below still carries them, so the two must not be built from the same
  // cleaned values.
  EXPECT_TRUE(c.reasons.isEmpty());
  EXPECT_TRUE(c.parts.isEmpty());
  EXPECT_FALSE(c.sharedForReview);
  EXPECT_TRUE(c.needsPush);
  const QVariantMap e = lastEvent();
  EXPECT_EQ(e.value("rating"), QStringLiteral("right"));
  EXPECT_EQ(e.value("reasons"), QStringLiteral("tone"));
  EXPECT_EQ(e.value("parts"), QStringLiteral("habit"));
  EXPECT_EQ(e.value("shared"), false);
  EXPECT_EQ(e.value("version"), QStringLiteral("v3"));
  // The chapter's place among the stored ones, counted from 1.
  EXPECT_EQ(e.value("chapter"), 2);
  EXPECT_EQ(e.value("changed"), false);
  EXPECT_EQ(e.value("surface"), QStringLiteral("mac"));
  EXPECT_EQ(scene.notebook.services.sync.requests, 1);
  EXPECT_EQ(card.model().step(), PersonaFeedbackModel::Step::Thanked);
  EXPECT_TRUE(card.findChild<QWidget*>(QStringLiteral("heart")));
}

TEST_F(Feedback, SendNeedsAReasonAndKeepsTheirOrder) {
  click(card, QStringLiteral("answer-wrong"));
  ASSERT_TRUE(card.sendButton());
  EXPECT_FALSE(card.sendButton()->isEnabled());
  click(card, QStringLiteral("part-map"));
  card.model().setShared(true);
  EXPECT_FALSE(card.sendButton()->isEnabled());  // parts and the box are not reasons
  // Ticked as tone, then facts, but stored and reported as facts, then tone: the order is fixed
  // and doesn't follow the clicks.
  click(card, QStringLiteral("reason-tone"));
  click(card, QStringLiteral("reason-facts"));
  ASSERT_TRUE(card.sendButton()->isEnabled());
  card.sendButton()->click();
  const PersonaChapter c = stored();
  EXPECT_EQ(c.rating, PersonaChapter::Rating::Wrong);
  EXPECT_EQ(c.reasons, (QList<PersonaChapter::Reason>{PersonaChapter::Reason::Facts, PersonaChapter::Reason::Tone}));
  EXPECT_EQ(c.parts, QStringList{QStringLiteral("map")});
  EXPECT_TRUE(c.sharedForReview);
  EXPECT_EQ(lastEvent().value("reasons"), QStringLiteral("facts,tone"));
  EXPECT_TRUE(card.findChild<QWidget*>(QStringLiteral("check")));
  // "Change answer" loads it back; sending again is a change.
  click(card, QStringLiteral("changeAnswer"));
  EXPECT_EQ(card.model().rating(), PersonaChapter::Rating::Wrong);
  EXPECT_TRUE(card.model().hasReason(PersonaChapter::Reason::Tone));
  EXPECT_TRUE(card.model().shared());
  click(card, QStringLiteral("answer-partly"));
  // click() does nothing on a disabled button, so the stored answer also shows that the reasons
  // loaded back survived the switch from wrong to partly.
  card.sendButton()->click();
  EXPECT_EQ(stored().rating, PersonaChapter::Rating::Partly);
  EXPECT_EQ(lastEvent().value("changed"), true);
  // The story itself never changes.
  EXPECT_EQ(scene.stories.load(), newest.story);
}

TEST_F(Feedback, PartsAreOfferedForWhatTheStorySays) {
  PersonaStory noHabit = filled(300);
  noHabit.habit = {};
  scene.stories.save(noHabit, std::nullopt);
  QApplication::processEvents();
  // The habit is gone because its text is empty. The unknown scene does have text, but it is not a
  // part that can be picked.
  EXPECT_EQ(card.model().offeredParts(), (QStringList{"map", "voice", "works", "drawn", "name"}));
}

TEST_F(Feedback, AChapterThatIsGoneIsNotRatedNorReported) {
  // A copy, because the store is emptied before the answer is sent and the card's own chapter may
  // be gone by then.
  const PersonaChapter shown = *card.model().chapter();
  scene.stories.write({}, false);  // replaced meanwhile
  card.model().send(shown, PersonaChapter::Rating::Right);
  EXPECT_TRUE(scene.stories.chapters().isEmpty());
  EXPECT_TRUE(scene.notebook.services.events.names().isEmpty());
  // One sync is requested in the course of the write and the send, although no rating was stored
  // and no event reported.
  EXPECT_EQ(scene.notebook.services.sync.requests, 1);
  EXPECT_EQ(card.model().step(), PersonaFeedbackModel::Step::Hidden);
}

}  // namespace
}  // namespace dravin
