/*
 * Checks how reading behaviour and answers become evidence, and how that evidence picks the level
 * of the next reading. The first tests turn a section's length, time and lookups into a record
 * with a kind and a weight. The others store sections, answers and leveled readings in a notebook
 * and ask for the next target at a fixed time. That target draws on the start level, the estimate,
 * an answer not yet acted on, a run of contradictions and a periodic exploration, and the tests
 * pin which one wins.
 */
#include <gtest/gtest.h>

#include "Evidence.h"
#include "core/learner/LearnerModel.h"
#include "core/learner/ReadingSectionSignal.h"
#include "core/notebook/NotebookStore.h"
#include "support/PrintTo.h"
#include "core/notebook/StoredReading.h"
#include "platform/defaults/Defaults.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

using namespace dravin::test;
using LearnerModel::DifficultyFeedback;
using LearnerModel::Target;

// The defaults describe a section read to its end without a lookup, so a test states only what
// differs. The regional language tag is deliberate input: evidence is filed under its first part.
ReadingSectionSignal section(int words, double seconds, int lookups = 0, bool completed = true) {
  ReadingSectionSignal s;
  s.level = CEFRLevel::B2;
  s.readingID = QUuid::createUuid();
  s.sectionIndex = 2;
  s.wordCount = words;
  s.dwellSeconds = seconds;
  s.frictions = lookups;
  s.completed = completed;
  s.reached = completed ? 1.0 : 0.4;
  s.language = QStringLiteral("en-GB");
  return s;
}

TEST(ReadingEvidence, TheSectionRule) {
  struct Case {
    const char* name;
    ReadingSectionSignal signal;
    std::optional<QString> kind;  // none: no evidence
    double weight;
  };
  ReadingSectionSignal explored = section(150, 30, 9);
  explored.exploration = true;
  // Many cases sit right at a limit: 149 or 150 words, 19.9 or 20 seconds, 119 or 120 seconds. 300
  // words in 60 seconds are 300 a minute and support the level, while 300 in 40 are 450 and tell
  // nothing. 9 lookups in 150 words are 6 per hundred and contradict it; 4 are about 2.7 and leave
  // it open. Many lookups are judged before speed and completion, which is why a section left
  // unfinished after 2000 seconds still contradicts. The weight depends on the time alone.
  const Case cases[] = {
      {"149 words are too short", section(149, 600), std::nullopt, 0},
      {"under 20 seconds is too brief", section(400, 19.9), std::nullopt, 0},
      {"150 words for exactly 20 seconds are judged", section(150, 20), QStringLiteral("insufficient"), 0.5},
      {"300 words in 60 seconds support", section(300, 60), QStringLiteral("supports"), 0.5},
      {"200 words in 40 seconds support", section(200, 40), QStringLiteral("supports"), 0.5},
      {"450 words a minute are too fast to tell", section(300, 40), QStringLiteral("insufficient"), 0.5},
      {"9 lookups in 150 words contradict", section(150, 30, 9), QStringLiteral("contradicts"), 0.5},
      {"9 lookups on an exploration mark the boundary", explored, QStringLiteral("boundary"), 0.5},
      {"9 lookups contradict whatever the speed or completion", section(150, 2000, 9, false),
       QStringLiteral("contradicts"), 1.0},
      {"4 lookups in 150 words are insufficient", section(150, 60, 4), QStringLiteral("insufficient"), 0.5},
      {"119 seconds weigh half", section(300, 119), QStringLiteral("supports"), 0.5},
      {"120 seconds weigh in full", section(300, 120), QStringLiteral("supports"), 1.0},
      {"an unfinished section never supports", section(300, 120, 0, false), QStringLiteral("insufficient"), 1.0},
      {"a time that is no number is not judged", section(300, std::nan("")), std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const auto e = c.signal.evidence(testNow());
    ASSERT_EQ(e != nullptr, c.kind.has_value()) << c.name;
    // Cases without evidence end here, since there is no record to look into.
    if (!e) continue;
    EXPECT_EQ(e->kindRaw, *c.kind) << c.name;
    EXPECT_EQ(e->weight, c.weight) << c.name;
  }
}

TEST(ReadingEvidence, TheRecordCarriesTheSection) {
  const ReadingSectionSignal s = section(300, 130, 3);
  const auto e = s.evidence(testNow());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->dimension, QStringLiteral("reading"));
  EXPECT_EQ(e->language, QStringLiteral("en"));
  EXPECT_EQ(e->levelRaw, QStringLiteral("B2"));
  EXPECT_EQ(e->sourceRaw, QStringLiteral("rule"));
  EXPECT_EQ(e->producer, QStringLiteral("reading-rule@1"));
  EXPECT_EQ(e->observedAt, testNow());
  EXPECT_EQ(e->readingID, s.readingID);
  EXPECT_EQ(e->sectionIndex, 2);
  EXPECT_EQ(e->wordCount, 300);
  EXPECT_EQ(e->frictions, 3);
  EXPECT_EQ(e->dwellSeconds, 130);
  EXPECT_EQ(e->reached, 1.0);
  EXPECT_TRUE(e->needsPush);
  EXPECT_EQ(e->subject, QString());
}

// Each test gets its own store and defaults. The helpers save at once and take explicit times,
// because the order in time between answers, sections and readings decides most results. All reads
// go through English and testNow(), so nothing depends on the real clock.
class NextReading : public ::testing::Test {
 protected:
  store::Context& context() { return store.context(); }

  void answer(DifficultyFeedback a, CEFRLevel level, const QDateTime& when, bool exploration = false,
              std::optional<QString> language = std::nullopt) {
    // The language of the reading comes first; without one the answer goes under the en-US passed
    // here, which is read back as "en".
    LearnerModel::feedback(a, {level, exploration, QUuid::createUuid(), language}, QStringLiteral("en-US"), context(),
                           when);
  }
  // Inside the fixture this hides the free function of the same name. It stores a finished record
  // directly and bypasses the section rule.
  void section(const char* kind, const char* level, const QDateTime& when) {
    Observation o;
    o.kind = QString::fromLatin1(kind);
    o.level = QString::fromLatin1(level);
    o.observedAt = when;
    o.wordCount = 300;
    context().insert(o.make());
    context().save();
  }
  void leveledReading(const QDateTime& added, const QString& language = QStringLiteral("en")) {
    auto r = std::make_shared<StoredReading>();
    r->addedAt = added;
    r->targetLevelRaw = QStringLiteral("B1");
    r->languageRaw = language;
    context().insert(r);
    context().save();
  }
  Target next() { return LearnerModel::nextTarget(context(), defaults, QStringLiteral("en"), testNow()); }

  NotebookStore store;
  Defaults defaults;
};

TEST_F(NextReading, AHardAnswerOnAnExplorationMarksTheBoundary) {
  answer(DifficultyFeedback::Hard, CEFRLevel::B2, testNow(), true);
  answer(DifficultyFeedback::Hard, CEFRLevel::B2, testNow().addSecs(1), false);
  store.reopen();
  // Evidence comes newest first, so index 1 is the earlier answer, the one given on an
  // exploration. Reopening the store first makes sure the values were really saved.
  const auto records = LearnerModel::evidence(context(), QStringLiteral("en"), LearnerSkill::Reading);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]->kindRaw, QStringLiteral("boundary"));
  EXPECT_EQ(records[1]->levelRaw, QStringLiteral("B2"));
  EXPECT_EQ(records[1]->producer, QStringLiteral("user:hard"));
  EXPECT_EQ(records[1]->weight, 3.0);
  EXPECT_EQ(records[1]->sourceRaw, QStringLiteral("user"));
  EXPECT_TRUE(records[1]->exploration);
  EXPECT_EQ(records[0]->kindRaw, QStringLiteral("contradicts"));
}

TEST_F(NextReading, AnAnswerIsFiledUnderTheReadingsLanguage) {
  answer(DifficultyFeedback::Easy, CEFRLevel::B1, testNow(), false, QStringLiteral("de-AT"));
  answer(DifficultyFeedback::Right, CEFRLevel::B1, testNow(), false);
  EXPECT_EQ(LearnerModel::evidence(context(), QStringLiteral("de"), LearnerSkill::Reading).size(), 1u);
  const auto english = LearnerModel::evidence(context(), QStringLiteral("en"), LearnerSkill::Reading);
  ASSERT_EQ(english.size(), 1u);
  EXPECT_EQ(english[0]->kindRaw, QStringLiteral("supports"));
}

TEST_F(NextReading, TheStartLevelHoldsUntilASectionIsMeasured) {
  defaults.setText(QStringLiteral("v2.startLevel.en"), QStringLiteral("B2"));
  EXPECT_EQ(next(), (Target{CEFRLevel::B2, false}));
  answer(DifficultyFeedback::Right, CEFRLevel::A2, testNow().addDays(-1));
  leveledReading(testNow().addSecs(-3600));  // the answer was acted on
  // Answers feed the evidence but do not count as measured sections, so the chosen start level
  // still holds. Without the leveled reading added above, the answer would be pending and lead
  // instead.
  EXPECT_EQ(next(), (Target{CEFRLevel::B2, false}));
  section("supports", "A2", testNow().addDays(-2));
  section("supports", "A2", testNow().addDays(-2));
  EXPECT_EQ(next(), (Target{CEFRLevel::A2, false}));
  // The stored text has to match exactly: a lower-case level is treated as no start level.
  defaults.setText(QStringLiteral("v2.startLevel.en"), QStringLiteral("b2"));
  EXPECT_EQ(LearnerModel::startLevel(defaults, QStringLiteral("en")), std::nullopt);
}

TEST_F(NextReading, APendingAnswerLeadsTheNextLevel) {
  section("supports", "A2", testNow().addDays(-3));
  section("supports", "A2", testNow().addDays(-3));
  answer(DifficultyFeedback::Easy, CEFRLevel::B1, testNow().addDays(-1));
  // Easy at B1 asks for the next level up, and the target is flagged as an exploration. The later
  // answers replace it one after another: hard at A2 stays at A2, and easy at C1 stays at C1.
  EXPECT_EQ(next(), (Target{CEFRLevel::B2, true}));
  answer(DifficultyFeedback::Hard, CEFRLevel::A2, testNow().addSecs(-60));
  EXPECT_EQ(next(), (Target{CEFRLevel::A2, false}));
  answer(DifficultyFeedback::Right, CEFRLevel::C1, testNow().addSecs(-30));
  // The answer itself raised the estimate to C1: no level above it to explore.
  EXPECT_EQ(next(), (Target{CEFRLevel::C1, false}));
  answer(DifficultyFeedback::Easy, CEFRLevel::C1, testNow().addSecs(-20));
  EXPECT_EQ(next(), (Target{CEFRLevel::C1, false}));
}

TEST_F(NextReading, AReadingInTheSameLanguageEndsTheAnswer) {
  answer(DifficultyFeedback::Hard, CEFRLevel::B2, testNow().addDays(-1));
  // Reads the evidence and the readings again at each call, so it reflects what was added in
  // between.
  const auto pending = [&] {
    return LearnerModel::pendingDifficulty(
        LearnerModel::evidence(context(), QStringLiteral("en"), LearnerSkill::Reading), context(), QStringLiteral("en"));
  };
  EXPECT_EQ(pending(), (LearnerModel::PendingAnswer{DifficultyFeedback::Hard, CEFRLevel::B2}));
  leveledReading(testNow().addDays(-2));  // added before the answer
  leveledReading(testNow().addSecs(-60), QStringLiteral("de"));
  EXPECT_TRUE(pending());
  // A regional tag counts as the same language, so this reading ends the answer where the German
  // one did not.
  leveledReading(testNow().addSecs(-30), QStringLiteral("en-GB"));
  EXPECT_EQ(pending(), std::nullopt);
}

TEST_F(NextReading, OnlyTheNewestAnswerIsLookedAt) {
  answer(DifficultyFeedback::Easy, CEFRLevel::B1, testNow().addDays(-2));
  Observation odd;
  odd.source = QStringLiteral("user");
  odd.producer = QStringLiteral("user:maybe");
  odd.observedAt = testNow().addDays(-1);
  context().insert(odd.make());
  context().save();
  // The newest answer has a producer that maps to no feedback. The search stops there and does not
  // go back to the older Easy.
  EXPECT_EQ(LearnerModel::pendingDifficulty(LearnerModel::evidence(context(), QStringLiteral("en"), LearnerSkill::Reading),
                                            context(), QStringLiteral("en")),
            std::nullopt);
}

TEST_F(NextReading, ThreeContradictionsInARowStepDown) {
  for (int i = 0; i < 8; ++i) section("supports", "B1", testNow().addDays(-10));
  section("contradicts", "B1", testNow().addDays(-3));
  section("insufficient", "B1", testNow().addDays(-2));
  section("contradicts", "B1", testNow().addDays(-2));
  // Two contradictions so far. The insufficient record between them neither counts toward the run
  // nor breaks it.
  EXPECT_EQ(next(), (Target{CEFRLevel::B1, false}));
  section("contradicts", "B1", testNow().addDays(-1));
  // The third contradiction lowers the target, but the eight supports keep the estimate itself at
  // B1. The step down is therefore made when the target is chosen, not in the estimate.
  EXPECT_EQ(LearnerModel::estimate(LearnerModel::evidence(context(), QStringLiteral("en"), LearnerSkill::Reading),
                                   testNow())
                .level,
            CEFRLevel::B1);
  EXPECT_EQ(next(), (Target{CEFRLevel::A2, false}));
}

TEST_F(NextReading, ARunBrokenByAnotherLevelOrASupportDoesNotStepDown) {
  for (int i = 0; i < 6; ++i) section("supports", "B1", testNow().addDays(-10));
  section("contradicts", "B1", testNow().addDays(-3));
  section("contradicts", "B2", testNow().addDays(-2));
  section("contradicts", "B1", testNow().addDays(-1));
  // The three newest records all contradict, but the middle one is about B2, so there is no run of
  // three at B1.
  EXPECT_EQ(next(), (Target{CEFRLevel::B1, false}));
}

TEST_F(NextReading, EveryFifthLeveledReadingExplores) {
  section("supports", "B1", testNow().addDays(-3));
  section("supports", "B1", testNow().addDays(-3));
  for (int i = 0; i < 4; ++i) leveledReading(testNow().addDays(-5));
  // With four leveled readings stored, the next is the fifth and goes one level up. The French
  // reading then brings the count to five, so the next is the sixth and stays at B1: the count
  // runs across languages.
  EXPECT_EQ(next(), (Target{CEFRLevel::B2, true}));
  leveledReading(testNow().addDays(-5), QStringLiteral("fr"));
  EXPECT_EQ(next(), (Target{CEFRLevel::B1, false}));
}

TEST_F(NextReading, C1NeverExploresByCount) {
  section("supports", "C1", testNow().addDays(-3));
  section("supports", "C1", testNow().addDays(-3));
  for (int i = 0; i < 4; ++i) leveledReading(testNow().addDays(-5));
  // The count is due here as well, but there is no level above C1 to try.
  EXPECT_EQ(next(), (Target{CEFRLevel::C1, false}));
}

TEST_F(NextReading, RetiredAnswersAreNotRead) {
  Observation declared;
  declared.source = QStringLiteral("user");
  declared.producer = QStringLiteral("user:declared");
  context().insert(declared.make());
  context().save();
  EXPECT_TRUE(LearnerModel::evidence(context(), QStringLiteral("en"), LearnerSkill::Reading).empty());
  // The record is left out when evidence is read, not deleted, so the store still holds it.
  EXPECT_EQ(context().count<LearnerEvidence>(), 1);
}

}  // namespace
}  // namespace dravin
