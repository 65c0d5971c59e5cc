/*
 * Pins down the arithmetic and the wording behind the profile page by calling ProfileModel's
 * static functions on small values built in memory. No window, server or notebook file takes part,
 * and the tests share no state, so they can run in any order. Most go through a table of inputs
 * and expected results chosen around the points where an answer changes. The later ones build
 * evidence, reflections or a persona by hand and check which sentence, stage or order comes out.
 */
#include <gtest/gtest.h>

#include "app/profile/ProfileModel.h"
#include "support/PrintTo.h"

namespace dravin {
namespace {

TEST(ProfileRules, DayGridColumns) {
  // The cases fit (width + 4) / 19 rounded down, with four as the least. 91 gives 95 / 19 = 5
  // exactly, 90 falls just short and stays at 4, and 60 would give 3 but is raised to 4.
  const std::vector<std::pair<int, int>> cases{{0, 4}, {60, 4}, {90, 4}, {91, 5}, {400, 21}, {1040, 54}};
  for (const auto& [width, columns] : cases) EXPECT_EQ(ProfileModel::dayColumns(width), columns) << width;
}

TEST(ProfileRules, DayCellsAreTheMoreOpaqueTheBusierTheDay) {
  // The top count is at least 1, even with no days, so it can be divided by.
  EXPECT_EQ(ProfileModel::topCount({}), 1);
  EXPECT_EQ(ProfileModel::topCount({{{}, 0}, {{}, 1}}), 1);
  EXPECT_EQ(ProfileModel::topCount({{{}, 0}, {{}, 1}, {{}, 4}}), 4);
  EXPECT_DOUBLE_EQ(ProfileModel::cellOpacity(0, 4), 0);
  // Fits 0.3 + 0.7 * count / top: 0.3 + 0.7 * 1 / 4 = 0.475. A day with no activity falls outside
  // that and gets 0, so one quiet event still stands out clearly from none.
  EXPECT_DOUBLE_EQ(ProfileModel::cellOpacity(1, 4), 0.475);
  EXPECT_DOUBLE_EQ(ProfileModel::cellOpacity(4, 4), 1.0);
  EXPECT_DOUBLE_EQ(ProfileModel::cellOpacity(1, 1), 1.0);
}

TEST(ProfileRules, DurationInHoursAndMinutes) {
  // Seconds are cut off, not rounded, so 3599 stays "59m". From one hour on the minutes are
  // written even when they are zero.
  const std::vector<std::pair<double, QString>> cases{
      {30, "0m"}, {3599, "59m"}, {3600, "1h 0m"}, {125 * 60, "2h 5m"}, {59 * 60 + 59, "59m"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(ProfileModel::duration(seconds), text) << seconds;
}

TEST(ProfileRules, NotesOfTheMonth) {
  // The first number is this month's, the second the total. There is no note when nothing was
  // added, nor when the month makes up the whole total, where it would merely repeat it.
  EXPECT_EQ(ProfileModel::added(0, 5), std::nullopt);
  EXPECT_EQ(ProfileModel::added(2, 5), QStringLiteral("+2 this month"));
  EXPECT_EQ(ProfileModel::added(5, 5), std::nullopt);
  // Both values are seconds. 59 is less than a whole minute and would read "+0m", so there is no
  // note; 1800 / 60 gives the 30 minutes below.
  EXPECT_EQ(ProfileModel::studyNote(59, 600), std::nullopt);
  EXPECT_EQ(ProfileModel::studyNote(600, 600), std::nullopt);
  EXPECT_EQ(ProfileModel::studyNote(1800, 5400), QStringLiteral("+30m this month"));
}

TEST(ProfileRules, LadderRungs) {
  using L = CEFRLevel;
  // Rungs up to and including the learner's level are full, the one just above shows the progress
  // toward it, and those beyond are empty. At B1 with 0.4, B2 fills to 0.4 and C1 to 0. Without a
  // known progress the next rung is empty too.
  const struct {
    L rung, level;
    std::optional<double> toward;
    double fill;
  } cases[] = {{L::A2, L::B1, 0.4, 1}, {L::B1, L::B1, 0.4, 1}, {L::B2, L::B1, 0.4, 0.4}, {L::C1, L::B1, 0.4, 0},
               {L::B2, L::B1, std::nullopt, 0}, {L::C1, L::C1, std::nullopt, 1}, {L::A2, L::C1, std::nullopt, 1}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ProfileModel::ladderFill(c.rung, c.level, c.toward), c.fill);
}

TEST(ProfileRules, CaptionCountsTheMeasuredSkills) {
  LearnerModel::Measured measured;
  EXPECT_EQ(ProfileModel::caption(QStringLiteral("English"), measured), QStringLiteral("English"));
  // Being in the list is what counts as measured; the estimate itself is left at its defaults. A
  // single skill is named, two or more are counted.
  measured.push_back({LearnerSkill::Vocabulary, SkillEstimate{}});
  EXPECT_EQ(ProfileModel::caption(QStringLiteral("English"), measured), QStringLiteral("English · Vocabulary"));
  measured.push_back({LearnerSkill::Writing, SkillEstimate{}});
  EXPECT_EQ(ProfileModel::caption(QStringLiteral("English"), measured), QStringLiteral("English · 2 skills"));
}

TEST(ProfileRules, BasisOfTheLevels) {
  LearnerModel::Evidence evidence;
  const auto add = [&](const char* dimension, const char* kind, const char* language) {
    auto e = std::make_shared<LearnerEvidence>();
    e->dimension = QString::fromLatin1(dimension);
    e->kindRaw = QString::fromLatin1(kind);
    e->language = QString::fromLatin1(language);
    evidence.push_back(e);
  };
  add("reading", "supports", "en");
  add("writing", "boundary", "de");  // another language still counts
  add("reading", "insufficient", "en");
  add("gaze", "supports", "en");
  add("speaking", "contradicts", "en");
  SkillEstimate none;
  // Zero observations decide the sentence first, even with a list of evidence at hand.
  none.evidenceCount = 0;
  EXPECT_TRUE(ProfileModel::basis(none, evidence).startsWith(QStringLiteral("Not measured yet.")));
  SkillEstimate own;
  own.evidenceCount = 2;
  // A self-reported level gets its own sentence, though it has observations too.
  own.isSelfReported = true;
  EXPECT_EQ(ProfileModel::basis(own, evidence), QStringLiteral("From how the level felt to you. Your reading will confirm it."));
  SkillEstimate early;
  early.evidenceCount = 3;
  early.confidence = SkillEstimate::Confidence::Low;
  EXPECT_EQ(ProfileModel::basis(early, evidence),
            QStringLiteral("Early estimate from 3 observations. A few more readings will sharpen it."));
  // Only the confidence changes here, so it alone moves the text from early estimate to measured.
  early.confidence = SkillEstimate::Confidence::Medium;
  EXPECT_EQ(ProfileModel::basis(early, evidence),
            QStringLiteral("Measured from how you read, write and listen, across 3 observations."));
}

TEST(ProfileRules, NextStepAndStageOfATopic) {
  const auto topic = [](int understood, int applied) {
    LearnerPortrait::TopicKnowledge t;
    t.name = QStringLiteral("Science");
    // The two marks overlap from the front: topic(3, 3) makes three reflections carrying both, and
    // topic(0, 1) makes one that is applied but not clear.
    for (int i = 0; i < std::max(understood, applied); ++i) {
      auto r = std::make_shared<StoredReflection>();
      if (i < understood) r->graspRaw = QStringLiteral("clear");
      if (i < applied) r->appliedRaw = QStringLiteral("yes");
      t.reflections.push_back(r);
    }
    return t;
  };
  using S = LearnerPortrait::Stage;
  // One applied idea is enough for Apply, even with none explained, so the applied count is looked
  // at before the understood one.
  const struct {
    int understood, applied;
    const char* sentence;
    S stage;
  } cases[] = {
      {0, 0, "You're exploring. After a section, answer “Make it yours” in your own words to reach Understand.", S::Explore},
      {1, 0, "You've explained 1 idea in your own words. When Dravin asks “Have you applied this yet?” and you have, you reach Apply.", S::Understand},
      {2, 0, "You've explained 2 ideas in your own words. When Dravin asks “Have you applied this yet?” and you have, you reach Apply.", S::Understand},
      {0, 1, "You've put 1 idea from Science into practice.", S::Apply},
      {3, 3, "You've put 3 ideas from Science into practice.", S::Apply},
  };
  for (const auto& c : cases) {
    const auto t = topic(c.understood, c.applied);
    EXPECT_EQ(ProfileModel::nextStep(t), QString::fromUtf8(c.sentence));
    EXPECT_EQ(ProfileModel::stageOf(t), c.stage);
  }
}

TEST(ProfileRules, HowYouLearnPutsFormedTraitsFirst) {
  LearnerPortrait::Persona persona;
  LearnerPortrait::Trait steady;
  steady.id = QStringLiteral("finish.steady");
  LearnerPortrait::Trait stray;
  stray.id = QStringLiteral("time.night");  // formed, but not among the traits
  persona.traits = {steady};
  // Just "finish" holds a trait that the persona lists, so it moves to the front. "time" holds one
  // that is not listed and is dropped. "breadth" and "source" have no trait and follow in their
  // given order.
  persona.axes = {
      {QStringLiteral("breadth"), {}, {}, LearnerPortrait::Axis::Forming{}, std::nullopt},
      {QStringLiteral("finish"), {}, {}, steady, std::nullopt},
      {QStringLiteral("time"), {}, {}, stray, std::nullopt},
      {QStringLiteral("source"), {}, {}, LearnerPortrait::Axis::Even{}, std::nullopt},
  };
  QStringList ids;
  for (const auto& axis : ProfileModel::orderedAxes(persona)) ids << axis.id;
  EXPECT_EQ(ids, (QStringList{"finish", "breadth", "source"}));
}

}  // namespace
}  // namespace dravin
