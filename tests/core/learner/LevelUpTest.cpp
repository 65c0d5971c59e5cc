/*
 * Checks how measured skill levels are compared with stored level marks, and what a whole check
 * over a notebook stores and reports. The LevelUpCompare cases work on plain values: estimates and
 * marks go in, rises and the marks to write come out. The LevelUpCheck case runs the same
 * comparison over evidence records, with marks kept in Defaults and events caught by a recorder.
 * Its three checks must stay in order, because each starts from the marks the one before it left.
 */
#include <gtest/gtest.h>

#include "Evidence.h"
#include "core/learner/LevelUp.h"
#include "core/notebook/NotebookStore.h"
#include "support/PrintTo.h"
#include "platform/defaults/Defaults.h"
#include "platform/store/Context.h"
#include "support/RecordingAnalytics.h"
#include "support/Services.h"

namespace dravin {
namespace {

using namespace dravin::test;
using Rise = LevelUp::Rise;

// Hides the at() that builds times in Evidence.h, so times here come from testNow(). The label is
// dereferenced without a check and must therefore name a real step, such as "B1.2".
SkillEstimate at(const char* label, int count, SkillEstimate::Confidence confidence = SkillEstimate::Confidence::Medium) {
  SkillEstimate e;
  e.step = *LevelStep::fromLabel(QString::fromLatin1(label));
  e.level = e.step.level;
  e.evidenceCount = count;
  e.confidence = confidence;
  return e;
}

LevelStep step(const char* label) { return *LevelStep::fromLabel(QString::fromLatin1(label)); }

TEST(LevelUpCompare, MissingMarksAreSetWithoutARise) {
  // With no earlier mark there is nothing to have risen from, so the first measurement just sets
  // the starting point. The region is dropped from the key: en-US is stored under en.
  const LearnerModel::Measured measured{{LearnerSkill::Reading, at("B1.2", 6)}};
  const auto c = LevelUp::compare(measured, {}, QStringLiteral("en-US"));
  EXPECT_TRUE(c.rises.empty());
  EXPECT_EQ(c.marks.value(QStringLiteral("v2.levelMark.en.reading")), QStringLiteral("B1.2"));
  EXPECT_EQ(c.marks.value(QStringLiteral("v2.levelMark.en.overall")), QStringLiteral("B1.2"));
}

TEST(LevelUpCompare, RisesInTheirOrder) {
  // Listening has Low confidence and is left out of the overall level. Its unreadable mark is
  // treated like a missing one: it is replaced by B1.1 and no rise is reported.
  const LearnerModel::Measured measured{
      {LearnerSkill::Reading, at("B1.3", 10)},
      {LearnerSkill::Vocabulary, at("B2.1", 8)},
      {LearnerSkill::Writing, at("A2.2", 6)},
      {LearnerSkill::Listening, at("B1.1", 2, SkillEstimate::Confidence::Low)},
  };
  const LevelUp::Marks marks{
      {QStringLiteral("v2.levelMark.en.reading"), QStringLiteral("B1.1")},
      {QStringLiteral("v2.levelMark.en.vocabulary"), QStringLiteral("B1.3")},
      {QStringLiteral("v2.levelMark.en.writing"), QStringLiteral("A2.3")},  // fell: no rise, mark stays
      {QStringLiteral("v2.levelMark.en.listening"), QStringLiteral("junk")},
      {QStringLiteral("v2.levelMark.en.overall"), QStringLiteral("A2.3")},
  };
  const auto c = LevelUp::compare(measured, marks, QStringLiteral("en"));
  // Overall over reading, vocabulary and writing: (5*10 + 6*8 + 1*6) / 24 = 4.33, B1.2.
  const std::vector<Rise> expected{
      {std::nullopt, step("A2.3"), step("B1.2"), 24, 3, QStringLiteral("en")},
      {LearnerSkill::Vocabulary, step("B1.3"), step("B2.1"), 8, 1, QStringLiteral("en")},
      {LearnerSkill::Reading, step("B1.1"), step("B1.3"), 10, 1, QStringLiteral("en")},
  };
  // The overall rise comes first. Vocabulary stands before reading, although it climbed one step
  // and reading two. In the overall rise, 24 is the sum of the 10, 8 and 6 observations and 3 is
  // the number of skills behind it.
  EXPECT_EQ(c.rises, expected);
  EXPECT_EQ(c.rises[0].id(), QStringLiteral("overall"));
  EXPECT_EQ(c.rises[1].id(), QStringLiteral("vocabulary"));
  // Writing fell from A2.3 to A2.2, so no mark is handed back for it that could lower the stored
  // one.
  EXPECT_FALSE(c.marks.contains(QStringLiteral("v2.levelMark.en.writing")));
  EXPECT_EQ(c.marks.value(QStringLiteral("v2.levelMark.en.listening")), QStringLiteral("B1.1"));
  EXPECT_EQ(c.marks.value(QStringLiteral("v2.levelMark.en.overall")), QStringLiteral("B1.2"));
}

TEST(LevelUpCompare, TheOverallRiseNeedsASkillRise) {
  const LearnerModel::Measured measured{{LearnerSkill::Reading, at("B1.2", 4)}, {LearnerSkill::Writing, at("B2.2", 4)}};
  const LevelUp::Marks marks{
      {QStringLiteral("v2.levelMark.en.reading"), QStringLiteral("B1.2")},
      {QStringLiteral("v2.levelMark.en.writing"), QStringLiteral("B2.2")},
      {QStringLiteral("v2.levelMark.en.overall"), QStringLiteral("A2.1")},
  };
  // Neither skill moved, but their overall level is above its old mark: ranks 4 and 7 with four
  // observations each give (4*4 + 7*4) / 8 = 5.5, which rounds up to 6, B2.1. The mark still moves
  // up without a rise, so a later comparison starts from B2.1.
  const auto c = LevelUp::compare(measured, marks, QStringLiteral("en"));
  EXPECT_TRUE(c.rises.empty());
  EXPECT_EQ(c.marks.value(QStringLiteral("v2.levelMark.en.overall")), QStringLiteral("B2.1"));
}

TEST(LevelUpCheck, StoresMarksAndSendsAnEventPerRise) {
  NotebookStore store;
  Services services;
  Defaults& defaults = services.defaults;
  RecordingAnalytics& analytics = services.events;
  LevelUp levelUp(store.context(), defaults, services.analytics);
  // Two A2 observations are enough for a reading estimate, which the first check turns into marks
  // without reporting anything.
  for (int i = 0; i < 2; ++i) store.context().insert(observed("supports", "A2"));
  store.context().save();
  EXPECT_TRUE(levelUp.check(LevelUp::Trigger::Reading, QStringLiteral("en-US"), testNow()).empty());
  EXPECT_EQ(defaults.text(QStringLiteral("v2.levelMark.en.reading")), QStringLiteral("A2.1"));
  EXPECT_TRUE(analytics.events.isEmpty());

  // The four B1 observations join the two A2 ones, which makes the six observations expected
  // below. The German C1 record must not count: it would raise both the number and the level.
  for (int i = 0; i < 4; ++i) store.context().insert(observed("supports", "B1"));
  Observation german;
  german.language = QStringLiteral("de");
  german.level = QStringLiteral("C1");
  store.context().insert(german.make());
  store.context().save();
  const auto rises = levelUp.check(LevelUp::Trigger::Review, QStringLiteral("en-US"), testNow());
  // Reading is the one skill measured, so the overall level follows it, and one change gives two
  // rises.
  ASSERT_EQ(rises.size(), 2u);
  EXPECT_EQ(rises[0].id(), QStringLiteral("overall"));
  EXPECT_EQ(rises[1].from, step("A2.1"));
  EXPECT_EQ(rises[1].to, step("B1.2"));
  EXPECT_EQ(rises[1].observations, 6);
  EXPECT_EQ(defaults.text(QStringLiteral("v2.levelMark.en.reading")), QStringLiteral("B1.2"));
  ASSERT_EQ(analytics.names(), (QStringList{"level_up_shown", "level_up_shown"}));
  // Events are sent in the order of the rises, so index 1 is the reading event and index 0 the
  // overall one.
  const QVariantMap& event = analytics.events[1].second;
  EXPECT_EQ(event.value(QStringLiteral("skill")).toString(), QStringLiteral("reading"));
  EXPECT_EQ(event.value(QStringLiteral("from")).toString(), QStringLiteral("A2.1"));
  EXPECT_EQ(event.value(QStringLiteral("to")).toString(), QStringLiteral("B1.2"));
  EXPECT_EQ(event.value(QStringLiteral("trigger")).toString(), QStringLiteral("review"));
  EXPECT_EQ(event.value(QStringLiteral("language")).toString(), QStringLiteral("en"));

  // Nothing new: nothing rises again.
  EXPECT_TRUE(levelUp.check(LevelUp::Trigger::Review, QStringLiteral("en"), testNow()).empty());
  // The tag en reaches the marks that en-US stored, so the event count stays at two.
  EXPECT_EQ(analytics.events.size(), 2);
}

}  // namespace
}  // namespace dravin
