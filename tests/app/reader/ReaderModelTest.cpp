/*
 * Tests the state behind an open reading, over a notebook on a real file. A test makes a reading
 * through ReadingMaker, builds a ReaderModel on it and calls the model as a window would:
 * scrolling, picking words, finishing sections, answering and moving on. It then checks the panel,
 * the stored records, the analytics events and the requests at the API double. Calling open()
 * again stands for a quit and a new start, so what is fetched afterwards had to be saved. Time
 * comes from a clock that moves only when a test moves it.
 */
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "app/reader/ReaderModel.h"
#include "core/learner/LevelUp.h"
#include "core/learner/WordLevels.h"
#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebookstore/Store.h"
#include "core/reading/HeldSource.h"
#include "core/reading/ReadingParts.h"
#include "core/reading/ReadingService.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/language/fake/FakeLanguageRecogniser.h"
#include "support/ReadingNotebook.h"
#include "support/Services.h"
#include "support/TempDir.h"
#include "support/DesktopTarget.h"
#include "support/Wait.h"

namespace dravin {
namespace {

using namespace std::chrono_literals;
using F = LearnerModel::DifficultyFeedback;

// Paragraphs of about sixty words each: the double writes three to a
// section, enough words for a section to be judged.
QString paragraphs(int count) {
  // Twelve times five words make 60, and the numbered opening adds two. Three such paragraphs give
  // a section of about 186 words, and six paragraphs give two sections.
  QStringList out;
  for (int i = 1; i <= count; ++i) {
    QStringList words;
    for (int w = 0; w < 12; ++w) words << QStringLiteral("the small cat sat down");
    out << QStringLiteral("Paragraph %1: ").arg(i) + words.join(QLatin1Char(' ')) + QLatin1Char('.');
  }
  return out.join(QStringLiteral("\n\n"));
}

// A learner of English with Korean meanings, a notebook on a real file, the
// API double behind the reading service, held sources beside the notebook,
// and a clock the test moves.
class ReaderModelTest : public ::testing::Test, protected test::ReadingNotebook {
 protected:
  // The constructor and a restart in the middle of a test both go through open(), so they build
  // the same objects in the same order.
  ReaderModelTest() {
    open();
    api.page(kArticle, test::ApiServer::Page{.title = QStringLiteral("A small story"), .text = paragraphs(6),
                                             .site = QStringLiteral("Example News")});
  }
  ~ReaderModelTest() override {
    models.clear();
    maker.reset();
    levelUp.reset();
  }
  // Opens the notebook, or closes and reopens it. The models, the maker and the level-up were
  // built on the old store, so they are dropped before reopen() and the last two are built again
  // on the new one. A reference returned by reader() dangles after this call.
  void open() {
    models.clear();
    maker.reset();
    levelUp.reset();
    reopen();
    levelUp = std::make_unique<LevelUp>(store->context(), services.defaults, services.analytics);
    maker = std::make_unique<ReadingMaker>(makerServices());
  }
  // Builds a model and keeps it until the next open(). Earlier references stay good when another
  // model is added, since the vector holds pointers.
  ReaderModel& reader(const store::Ref<StoredReading>& reading) {
    // The model gets the clock as a function, so it sees each later change of the clock member.
    // The last argument is a callback that ignores what was saved.
    models.push_back(std::make_unique<ReaderModel>(
        reading,
        ReaderModel::Services{.store = *store,
                              .analytics = services.analytics,
                              .reading = service,
                              .maker = makerServices(),
                              .held = held,
                              .languages = services.learnerLanguage,
                              .wordLevels = wordLevels,
                              .streak = services.streak,
                              .levelUp = *levelUp,
                              .now = [this] { return clock; },
                              .calendar = calendar},
        [](const std::optional<Saved>&) {}));
    return *models.back();
  }
  // Runs the maker to its end. A null result records a test failure with the maker's reason but is
  // still returned, so callers assert on it before they use it.
  store::Ref<StoredReading> made(const SourceRequest& request) {
    const auto reading = test::waitFor(maker->make(request));
    EXPECT_TRUE(reading) << maker->failure().value_or(QString()).toStdString();
    return reading;
  }
  // Fetches all records of one type from the current store, unfiltered, so the tests pick out the
  // ones they mean.
  template <class T>
  std::vector<store::Ref<T>> stored() {
    return store->context().fetch<T>();
  }
  // Counts the events of one name since the test began. The count carries on over open(), so
  // checks made after a restart still include what came before it.
  int events(const QString& name) const { return static_cast<int>(services.events.names().count(name)); }

  const QString kArticle = QStringLiteral("https://example.org/story");
  WordLevels wordLevels{QStringLiteral("cat,A1\nsmall,A1\nsat,A1\ndown,A1\nparagraph,B1\n")};
  // The calendar and the clock are both in UTC, so the day a section counts for does not depend on
  // the machine's time zone.
  Calendar calendar{QTimeZone::utc()};
  QDateTime clock{QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()};
  std::unique_ptr<LevelUp> levelUp;
  std::unique_ptr<ReadingMaker> maker;
  std::vector<std::unique_ptr<ReaderModel>> models;
};

TEST_F(ReaderModelTest, AFirstSectionReadToItsEndBecomesEvidenceAndCountsForTheStreak) {
  const auto reading = made(SourceRequest::link(QUrl(kArticle)));
  ASSERT_TRUE(reading);
  // With a single section the reading would be finished by the end of this test, and the last
  // check needs it unfinished.
  ASSERT_GE(reading->sections.size(), 2);
  ReaderModel& model = reader(reading);
  EXPECT_EQ(model.index(), 0);
  EXPECT_EQ(model.panel(), ReaderModel::Panel::Hint);

  // Read for a minute and a half on screen, twenty seconds off it.
  model.setVisible(true);
  clock = clock.addSecs(60);
  model.setVisible(false);
  clock = clock.addSecs(20);
  model.setVisible(true);
  // These 30 seconds are still running when finishSection() is called, which has to add them to
  // the 60 before. The 20 hidden seconds in between are left out, which gives the 90 checked
  // below.
  clock = clock.addSecs(30);

  // The scroll rule: small moves are not counted, the furthest point stays.
  model.didScroll(0.4);
  // A move of 0.004 is too small to count, so scrolled() keeps the 0.4 from the call before.
  model.didScroll(0.404);
  EXPECT_EQ(model.scrolled(), 0.4);
  // Scrolling back lowers scrolled(), the current place, but not reached(). The stored progress
  // follows reached(), so going back to reread loses nothing.
  model.didScroll(0.2);
  EXPECT_EQ(model.scrolled(), 0.2);
  EXPECT_EQ(model.reached(), 0.4);
  EXPECT_EQ(reading->sectionProgress, 0.4);

  // A look-up opens the inline card on the trimmed word, with the reading's id.
  model.pick(QStringLiteral(" cat, "), QStringLiteral("The small cat sat down."), QStringLiteral("Paragraph 1"));
  // The spaces and the comma around the word are cut off, so " cat, " is looked up as "cat".
  EXPECT_EQ(model.panel(), ReaderModel::Panel::Card);
  ASSERT_TRUE(model.card());
  EXPECT_EQ(model.card()->text, QStringLiteral("cat"));
  EXPECT_EQ(model.card()->readingID, reading->id);
  EXPECT_EQ(model.card()->sentence, QStringLiteral("The small cat sat down."));
  EXPECT_EQ(events(QStringLiteral("mac_lookup_shown")), 1);
  // Nothing left after trimming, or a text too long for a card: ignored.
  model.pick(QStringLiteral(" … "), std::nullopt, std::nullopt);
  // 401 letters, a space and a "b" make 403 characters. Neither ignored pick may raise the look-up
  // count or send an event.
  model.pick(QString(401, QLatin1Char('a')) + QStringLiteral(" b"), std::nullopt, std::nullopt);
  EXPECT_EQ(model.lookups(), 1);
  EXPECT_EQ(events(QStringLiteral("mac_lookup_shown")), 1);

  // Finishing counts the section as read to its end. The evidence below has reached at 1, and the
  // stored progress is 1, although the scrolling only got to 0.4.
  model.finishSection();
  EXPECT_EQ(model.panel(), ReaderModel::Panel::SectionBreak);
  // Closing the window afterwards ends nothing twice.
  model.endSection();

  // From here the test reads through a fresh store, so anything held only in memory would be
  // missing.
  open();
  const auto evidence = stored<LearnerEvidence>();
  std::vector<store::Ref<LearnerEvidence>> sections;
  for (const auto& e : evidence) {
    // Evidence is not only about sections, as the difficulty answer leaves some too, so the
    // records are narrowed by reading and dimension.
    if (e->readingID == reading->id && e->dimension == QStringLiteral("reading")) sections.push_back(e);
  }
  ASSERT_EQ(sections.size(), 1u);
  const LearnerEvidence& e = *sections.front();
  // Three paragraphs of about 62 words come to some 186, which leaves room above 150.
  EXPECT_GE(e.wordCount, 150);
  EXPECT_EQ(e.dwellSeconds, 90);
  // The one friction is the look-up of "cat"; the two ignored picks add none.
  EXPECT_EQ(e.frictions, 1);
  EXPECT_EQ(e.reached, 1);
  EXPECT_EQ(e.sectionIndex, 0);
  EXPECT_EQ(services.streak.currentDays(clock, calendar), 1);
  EXPECT_EQ(events(QStringLiteral("streak_extended")), 1);
  const auto readings = stored<StoredReading>();
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_EQ(readings.front()->sectionProgress, 1);
  EXPECT_FALSE(readings.front()->isFinished());  // one section of several
}

TEST_F(ReaderModelTest, TheDifficultyAnswerIsStoredAndSentOnceAndTheReflectionIsKeptAtOnce) {
  const auto reading = made(SourceRequest::link(QUrl(kArticle)));
  ASSERT_TRUE(reading);
  ReaderModel& model = reader(reading);
  // The difficulty question belongs to the section break, so a section has to be finished before
  // it is asked.
  model.finishSection();
  ASSERT_TRUE(model.asksDifficulty());
  QSignalSpy changed(&model, &ReaderModel::difficultyChanged);
  model.answerDifficulty(F::Hard);
  model.answerDifficulty(F::Easy);  // the question is not asked again
  // The second answer has no effect at all: no signal, no event, and Hard stays the stored answer.
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(model.answeredDifficulty(), F::Hard);
  EXPECT_FALSE(model.asksDifficulty());
  EXPECT_EQ(events(QStringLiteral("reading_difficulty_feedback")), 1);

  model.setPanel(ReaderModel::Panel::Reflect);
  model.setAnswer(QStringLiteral("The cat was small and it sat down for a long time."));
  model.submitReflection();
  // The reflection goes to the API, and the panel turns to Feedback once the reply is in.
  ASSERT_TRUE(test::waitUntil([&] { return model.panel() == ReaderModel::Panel::Feedback; }, 10'000));
  ASSERT_TRUE(model.feedback());
  EXPECT_FALSE(model.feedbackFailed());
  // Saved as soon as it came back, before any next step.
  const auto reflections = stored<StoredReflection>();
  // Checked before the test takes any further step, so the save can't depend on the user closing
  // the panel or moving on.
  ASSERT_EQ(reflections.size(), 1u);
  EXPECT_TRUE(reflections.front()->isSaved());

  // It survives a quit, as does the answer.
  const QUuid id = reading->id;
  // This destroys the model, so everything below is read from fresh fetches and the saved id.
  open();
  const auto kept = stored<StoredReflection>();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept.front()->readingID, id);
  EXPECT_EQ(kept.front()->question, QString::fromLatin1(ReaderModel::kReflectionQuestion));
  EXPECT_TRUE(kept.front()->takeaway && !kept.front()->takeaway->isEmpty());
  EXPECT_TRUE(kept.front()->applyCheckDue);
  const auto readings = stored<StoredReading>();
  ASSERT_EQ(readings.size(), 1u);
  EXPECT_EQ(readings.front()->difficultyFeedback, QStringLiteral("hard"));
  int answers = 0;
  // Only the evidence with "user" as its source comes from the answer; the section's own evidence
  // is passed over. A count of one shows that the ignored second answer left no record.
  for (const auto& e : stored<LearnerEvidence>()) answers += e->sourceRaw == QStringLiteral("user") ? 1 : 0;
  EXPECT_EQ(answers, 1);
  const auto answered = api.http().requests();
  int reflects = 0;
  // One call in total, so reopening the notebook did not send the reflection again.
  for (const auto& r : answered) reflects += QString::fromStdString(r.path).endsWith(QLatin1String("v1/reflect")) ? 1 : 0;
  EXPECT_EQ(reflects, 1);
}

TEST_F(ReaderModelTest, TheNextPartIsMadeFromTheHeldSourceAndAFailureReturnsToTheBreak) {
  // Paragraphs are added until the text is at least twice the part size, so that it has to be
  // split into two parts or more. The underscore is there because long is a keyword.
  QStringList long_;
  while (long_.join(QStringLiteral("\n\n")).size() < ReadingParts::kPartSize * 2) long_ << paragraphs(1);
  const auto first = made(SourceRequest::text(long_.join(QStringLiteral("\n\n")), QStringLiteral("A long one")));
  ASSERT_TRUE(first);
  // Parts count from 1, while sections count from 0.
  ASSERT_EQ(first->partIndex, 1);
  ASSERT_GE(first->partCount, 2);
  ReaderModel& model = reader(first);
  int closed = 0;
  std::vector<store::Ref<StoredReading>> opened;
  // The model does not open or close windows itself but asks for it through these two callbacks,
  // so the test can count the calls.
  model.closeWindow = [&] { ++closed; };
  model.openReading = [&](const store::Ref<StoredReading>& r) { opened.push_back(r); };
  EXPECT_FALSE(model.nextPart());  // only on the last section
  // nextPart() has a value only on the last section, so the test moves there before finishing it.
  model.jump(model.sectionCount() - 1);
  model.finishSection();
  ASSERT_EQ(model.nextPart(), (ReaderModel::NextPart{.index = 2, .count = first->partCount, .available = true}));
  EXPECT_EQ(model.sectionBreak().buttons.at(0).title, QStringLiteral("Continue to Part 2"));

  // A failed make shows why, back on the section break.
  api.failRead(test::ApiServer::ReadFault{.status = 503, .code = QStringLiteral("unavailable")});
  model.continueToNextPart();
  // The panel changes inside the call, before any reply, and goes back to the break if the making
  // fails.
  EXPECT_EQ(model.panel(), ReaderModel::Panel::MakingPart);
  ASSERT_TRUE(test::waitUntil([&] { return model.panel() == ReaderModel::Panel::SectionBreak; }, 10'000));
  ASSERT_TRUE(model.partFailure());
  EXPECT_FALSE(model.partFailure()->isEmpty());
  // A failure must leave the current window open and open no other, or the user would lose the
  // place from which to try again.
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(opened.empty());

  // The retry makes part 2, opens it, and closes this window.
  model.continueToNextPart();
  // Trying again clears the old reason at once. The fault was good for one read only, so this
  // attempt succeeds with nothing reset.
  EXPECT_FALSE(model.partFailure());
  ASSERT_TRUE(test::waitUntil([&] { return !opened.empty(); }, 10'000));
  // There is no further wait before this check, so the window has to close in the same go as the
  // new part opens.
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(opened.front()->partIndex, 2);
  EXPECT_EQ(opened.front()->seriesID, first->seriesID);
  // The failed attempt and the retry each send one event.
  EXPECT_EQ(events(QStringLiteral("reading_next_part")), 2);

  // Once made, the part is opened from the store, not made again.
  const size_t requests = api.requestCount();
  // The part is already stored, so this call opens it before it returns and no wait is needed.
  model.continueToNextPart();
  EXPECT_EQ(opened.size(), 2u);
  // Both entries are the same stored reading, not two copies of part 2.
  EXPECT_EQ(opened.back(), opened.front());
  EXPECT_EQ(api.requestCount(), requests);
}

TEST_F(ReaderModelTest, SectionsMoveOnAndAJumpOutOfRangeIsIgnored) {
  const auto reading = made(SourceRequest::link(QUrl(kArticle)));
  ASSERT_TRUE(reading);
  ReaderModel& model = reader(reading);
  QSignalSpy moved(&model, &ReaderModel::sectionChanged);
  // Section 0 is already shown, so this jump is as silent as the two out of range: -1, and the
  // section count, which is one past the last index.
  model.jump(0);
  model.jump(-1);
  model.jump(model.sectionCount());
  EXPECT_EQ(moved.size(), 0);
  // Gives the first section some progress, so that the zeros below show that next() starts the new
  // section afresh.
  model.didScroll(0.7);
  model.next();
  EXPECT_EQ(model.index(), 1);
  EXPECT_EQ(model.scrolled(), 0);
  EXPECT_EQ(model.panel(), ReaderModel::Panel::Hint);
  // The move is written to the stored reading at once, which is what lets another model resume
  // there.
  EXPECT_EQ(reading->sectionIndex, 1);
  EXPECT_EQ(reading->sectionProgress, 0);
  // A new model resumes at the stored section.
  EXPECT_EQ(reader(reading).index(), 1);
}

TEST(ReaderReply, TheReplyFollowsTheAnswerAndTheLevelsAroundIt) {
  struct Case {
    F answer;
    std::optional<CEFRLevel> level;
    const char* reply;
  };
  // Only the ends of the scale change the reply: Easy at C1 and Hard at A2 have no further level
  // to go to, so the next reading stays. Without a known level the reply is the one given in the
  // middle of the scale.
  const Case cases[] = {
      {F::Easy, CEFRLevel::B1, "Nice. Your next reading will be a step harder."},
      {F::Easy, CEFRLevel::C1, "Nice. This is already the hardest level, so the next one stays here."},
      {F::Easy, std::nullopt, "Nice. Your next reading will be a step harder."},
      {F::Right, CEFRLevel::A2, "Great. Your next reading will stay at this level."},
      {F::Hard, CEFRLevel::B2, "Got it. Your next reading will be a bit easier."},
      {F::Hard, CEFRLevel::A2, "Got it. This is already the simplest level, so the next one stays here."},
      {F::Hard, std::nullopt, "Got it. Your next reading will be a bit easier."},
  };
  for (const Case& c : cases) EXPECT_EQ(ReaderModel::replyFor(c.answer, c.level), QString::fromLatin1(c.reply));
}

}  // namespace
}  // namespace dravin
