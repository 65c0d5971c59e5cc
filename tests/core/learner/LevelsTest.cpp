/*
 * Pins down the level scale that the learner model works on: reading stored levels, the ten steps
 * with their rank, label and meaning, the skill names, and the defaults of a new evidence record.
 * The cases are independent of each other and use no store or clock. Labels and raw names are what
 * gets stored, so the tests hold them to exact spellings.
 */
#include <gtest/gtest.h>

#include "core/learner/LearnerSkill.h"
#include "core/learner/LevelStep.h"
#include "core/notebook/CEFRLevel.h"
#include "core/notebook/LearnerEvidence.h"
#include "support/PrintTo.h"

namespace dravin {
namespace {

// The exact and tolerant readers are tested with the notebook's levels;
// here, what the model makes of a stored level it cannot read.
TEST(LearnerLevels, AnUnreadableStoredLevelIsB1) {
  // The match is exact, so both an unknown level and a lower-case c1 end up at the fallback, while
  // C1 is read as it stands.
  EXPECT_EQ(fromRaw(QStringLiteral("A0"), CEFRLevel::B1), CEFRLevel::B1);
  EXPECT_EQ(fromRaw(QStringLiteral("c1"), CEFRLevel::B1), CEFRLevel::B1);
  EXPECT_EQ(fromRaw(QStringLiteral("C1"), CEFRLevel::B1), CEFRLevel::C1);
}

TEST(LearnerLevels, TheTenStepsTheirRanksAndLabels) {
  const auto& all = LevelStep::all();
  ASSERT_EQ(all.size(), 10u);
  EXPECT_EQ(all.front().label(), QStringLiteral("A2.1"));
  EXPECT_EQ(all.back().label(), QStringLiteral("C1"));
  // B1.1 has rank 3 because the three A2 steps take ranks 0 to 2.
  EXPECT_EQ((LevelStep{CEFRLevel::B1, 1}).rank(), 3);
  EXPECT_EQ((LevelStep{CEFRLevel::C1, std::nullopt}).rank(), 9);
  // A step outside the ten also has rank 0, the same as A2.1, so a rank alone doesn't tell whether
  // a step is valid.
  EXPECT_EQ((LevelStep{CEFRLevel::B1, 4}).rank(), 0);
  EXPECT_EQ((LevelStep{CEFRLevel::C1, 1}).rank(), 0);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].rank(), int(i));
  EXPECT_LT((LevelStep{CEFRLevel::A2, 3}), (LevelStep{CEFRLevel::B1, 1}));
  // Equality looks at the part as well as the level, so C1 without a part differs from C1 with
  // part 1.
  EXPECT_NE((LevelStep{CEFRLevel::C1, std::nullopt}), (LevelStep{CEFRLevel::C1, 1}));
}

TEST(LearnerLevels, LabelsParseBackIntoSteps) {
  EXPECT_EQ(LevelStep::fromLabel(QStringLiteral("B1.2")), (LevelStep{CEFRLevel::B1, 2}));
  EXPECT_EQ(LevelStep::fromLabel(QStringLiteral("C1")), (LevelStep{CEFRLevel::C1, std::nullopt}));
  // Levels below C1 need a part from 1 to 3 and C1 must have none. Case and a trailing space
  // matter too, so a damaged label is rejected instead of being read as a nearby step.
  for (const char* malformed : {"B1", "B1.4", "C1.1", "b1.2", "", "B1.2 ", "X"}) {
    EXPECT_EQ(LevelStep::fromLabel(QString::fromLatin1(malformed)), std::nullopt) << malformed;
  }
  for (const LevelStep& step : LevelStep::all()) EXPECT_EQ(LevelStep::fromLabel(step.label()), step);
}

TEST(LearnerLevels, WhatEachStepMeans) {
  EXPECT_EQ((LevelStep{CEFRLevel::B2, 3}).meaning(),
            QStringLiteral("B2 comes easily, and at least half of what you try at C1 goes smoothly too."));
  EXPECT_EQ((LevelStep{CEFRLevel::A2, 1}).meaning(),
            QStringLiteral("You've reached A2, though some A2 texts and questions still trip you up."));
  EXPECT_EQ((LevelStep{CEFRLevel::B1, 2}).meaning(), QStringLiteral("Most B1 texts and questions go smoothly now."));
  // A part outside 1 to 3 gives the same text as C1.
  EXPECT_EQ((LevelStep{CEFRLevel::B1, 4}).meaning(), QStringLiteral("The highest level Dravin measures."));
  EXPECT_EQ((LevelStep{CEFRLevel::C1, std::nullopt}).meaning(), QStringLiteral("The highest level Dravin measures."));
}

TEST(LearnerLevels, SkillsAndTheirNames) {
  EXPECT_EQ(allCases<LearnerSkill>().front(), LearnerSkill::Reading);
  EXPECT_EQ(raw(LearnerSkill::Listening), QStringLiteral("listening"));
  EXPECT_EQ(name(LearnerSkill::Vocabulary), QStringLiteral("Vocabulary"));
  // Without a fallback argument an unknown name gives nullopt, and the capital R is enough to make
  // it unknown.
  EXPECT_EQ(fromRaw<LearnerSkill>(QStringLiteral("Reading")), std::nullopt);
}

TEST(LearnerLevels, NewEvidenceDefaultsAndFrictions) {
  // A new record claims nothing about the learner until its kind is set, and it starts out marked
  // for pushing.
  const LearnerEvidence e;
  EXPECT_EQ(e.kindRaw, QStringLiteral("insufficient"));
  EXPECT_EQ(e.weight, 1);
  EXPECT_EQ(e.sourceRaw, QStringLiteral("rule"));
  EXPECT_EQ(e.producer, QStringLiteral("reading-rule@1"));
  EXPECT_EQ(e.levelRaw, QStringLiteral("B1"));
  EXPECT_EQ(e.language, QStringLiteral("en"));
  EXPECT_TRUE(e.needsPush);
  LearnerEvidence section;
  // With no words the rate is 0 instead of a division by zero. With 150 words and 9 frictions it
  // is 9 / 150 * 100 = 6.
  EXPECT_EQ(section.frictionPer100(), 0);
  section.wordCount = 150;
  section.frictions = 9;
  EXPECT_DOUBLE_EQ(section.frictionPer100(), 6.0);
}

}  // namespace
}  // namespace dravin
