/*
 * Checks how the learner model turns a list of observed records into a level, a step within it, a
 * confidence and a friction rate, and how several skills merge into one overall step. Small
 * helpers build the records or ready estimates, and the present moment is passed in as testNow(),
 * so ages and decay are exact. The first tests feed estimate() directly; later ones go through
 * skill() and measured(), which select records before estimating. The last group skips the
 * estimator and hands finished estimates to overallSkills() and overallStep().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "core/learner/LearnerModel.h"
#include "support/PrintTo.h"
#include "Evidence.h"

namespace dravin {
namespace {

using namespace dravin::test;
using LearnerModel::Evidence;
using Confidence = SkillEstimate::Confidence;

// The records are identical and take the time and weight that observed() gives by default, so
// tables can vary number, kind and level alone.
Evidence repeat(int n, const QString& kind, const QString& level) {
  Evidence out;
  for (int i = 0; i < n; ++i) out.push_back(observed(kind, level));
  return out;
}

// Takes the left list by value, so the operands stay unchanged and calls can be chained.
Evidence operator+(Evidence a, const Evidence& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Estimate, TheEstimatorsTable) {
  struct Case {
    const char* name;
    Evidence evidence;
    CEFRLevel level;
    LevelStep step;
    Confidence confidence;
    int count;
  };
  // A level's score is its supports minus 1.5 times its contradicts. One of each at B1 gives 1 -
  // 1.5 = -0.5, so B1 fails and the result is the level below the lowest one scored, A2;
  // contradicts at A2 have nowhere lower to go. Boundary records alone score no level, which
  // leaves the default B1, yet they are counted as evidence, while insufficient and unknown kinds
  // are not. For step 3, one support and one boundary at B2 make 1 / 2 = 0.5 towards the next
  // level.
  const Case cases[] = {
      {"three supports at B2 pass the first pass at step 1", repeat(3, "supports", "B2"), CEFRLevel::B2,
       {CEFRLevel::B2, 1}, Confidence::Low, 3},
      {"one support at B2 passes the second pass", repeat(1, "supports", "B2"), CEFRLevel::B2, {CEFRLevel::B2, 1},
       Confidence::Low, 1},
      {"supports and contradicts at B1 fall to the floor below", repeat(1, "supports", "B1") + repeat(1, "contradicts", "B1"),
       CEFRLevel::A2, {CEFRLevel::A2, 1}, Confidence::Low, 2},
      {"only boundary at C1 leaves B1", repeat(2, "boundary", "C1"), CEFRLevel::B1, {CEFRLevel::B1, 1},
       Confidence::Low, 2},
      {"contradicts at A2 stay at A2", repeat(2, "contradicts", "A2"), CEFRLevel::A2, {CEFRLevel::A2, 1},
       Confidence::Low, 2},
      {"insufficient and unknown kinds count for nothing", repeat(3, "insufficient", "C1") + repeat(3, "maybe", "C1"),
       CEFRLevel::B1, {CEFRLevel::B1, 1}, Confidence::Low, 0},
      {"C1 has no step", repeat(5, "supports", "C1"), CEFRLevel::C1, {CEFRLevel::C1, std::nullopt}, Confidence::Medium,
       5},
      {"four supports are strong: step 2", repeat(4, "supports", "B1"), CEFRLevel::B1, {CEFRLevel::B1, 2},
       Confidence::Low, 4},
      {"strong with half the next level: step 3", repeat(4, "supports", "B1") + repeat(1, "supports", "B2") +
       repeat(1, "boundary", "B2"), CEFRLevel::B1, {CEFRLevel::B1, 3}, Confidence::Medium, 6},
      {"an unknown level reads as B1", repeat(2, "supports", "Z9"), CEFRLevel::B1, {CEFRLevel::B1, 1}, Confidence::Low,
       2},
  };
  // The case name is added to each check, since a failing line number alone would not tell which
  // row broke.
  for (const Case& c : cases) {
    const SkillEstimate e = LearnerModel::estimate(c.evidence, testNow());
    EXPECT_EQ(e.level, c.level) << c.name;
    EXPECT_EQ(e.step, c.step) << c.name;
    EXPECT_EQ(e.confidence, c.confidence) << c.name;
    EXPECT_EQ(e.evidenceCount, c.count) << c.name;
  }
}

TEST(Estimate, AnEmptyListIsTheFallback) {
  const SkillEstimate e = LearnerModel::estimate({}, testNow());
  // The lines below spell out the same defaults, so changing them in the struct alone still fails
  // this test.
  EXPECT_EQ(e, SkillEstimate{});
  EXPECT_EQ(e.level, CEFRLevel::B1);
  EXPECT_EQ(e.step, (LevelStep{CEFRLevel::B1, 1}));
  EXPECT_FALSE(e.towardNext);
  EXPECT_FALSE(e.isSelfReported);
  EXPECT_FALSE(e.lastEvidenceAt);
}

// The share is the support weight over support plus boundary weight at B2, 1 / (1 + 3) = 0.25. The
// contradict at B2 takes no part in it, in spite of its weight of 5.
TEST(Estimate, TowardNextWeighsSupportsAgainstBoundaryAtTheNextLevel) {
  Evidence evidence = repeat(3, "supports", "B1");
  evidence.push_back(observed("supports", "B2", testNow(), 1));
  evidence.push_back(observed("boundary", "B2", testNow(), 3));
  evidence.push_back(observed("contradicts", "B2", testNow().addDays(-400), 5));
  const SkillEstimate e = LearnerModel::estimate(evidence, testNow());
  EXPECT_EQ(e.level, CEFRLevel::B1);
  // Must be an ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(e.towardNext);
  EXPECT_DOUBLE_EQ(*e.towardNext, 0.25);
  // The level is B1 here and there are no records at B2, so the share is absent rather than zero.
  EXPECT_FALSE(LearnerModel::estimate(repeat(2, "boundary", "C1"), testNow()).towardNext);
}

TEST(Estimate, ARecordNinetyDaysOldCountsHalfInDecayedSums) {
  // 1 support now against 1 contradict 90 days ago: 1 - 1.5 * 0.5 > 0, so B2 holds.
  Evidence evidence{observed("supports", "B2"), observed("supports", "B2"),
                    observed("contradicts", "B2", testNow().addDays(-90), 1)};
  // With both supports in the list the score is 2 - 1.5 * 0.5 = 1.25.
  EXPECT_EQ(LearnerModel::estimate(evidence, testNow()).level, CEFRLevel::B2);
  // The same contradict observed now outweighs one support: 1 - 1.5 < 0.
  Evidence fresh{observed("supports", "B2"), observed("contradicts", "B2")};
  // B2 is the only level scored, so failing it leads to the level below.
  EXPECT_EQ(LearnerModel::estimate(fresh, testNow()).level, CEFRLevel::B1);
  // One support now and one 90 days back: good/all stays 1, raw 2.
  Evidence halves{observed("supports", "C1"), observed("supports", "C1", testNow().addSecs(-90 * 86400))};
  EXPECT_EQ(LearnerModel::estimate(halves, testNow()).level, CEFRLevel::C1);
}

TEST(Estimate, DecayDecidesAgainstOldSupportsButNotAFutureDate) {
  // Two supports and a contradict of weight 1: with the supports 90 days old
  // the score is 2 * 0.5 - 1.5 < 0; dated in the future they count in full.
  const auto mixed = [](const QDateTime& supportsAt) {
    return Evidence{observed("supports", "B2", supportsAt), observed("supports", "B2", supportsAt),
                    observed("contradicts", "B2")};
  };
  // The failed B2 leaves the floor, B1.
  EXPECT_EQ(LearnerModel::estimate(mixed(testNow().addSecs(-90 * 86400)), testNow()).level, CEFRLevel::B1);
  // The supports lie ahead of the present, and the score is 2 - 1.5 = 0.5, enough to keep B2.
  EXPECT_EQ(LearnerModel::estimate(mixed(testNow().addDays(1)), testNow()).level, CEFRLevel::B2);
}

// Six answers would be enough by number, since five supports reach medium confidence in the table
// above. Confidence stays low because all of them come from the learner, and their weight of 3
// does not change that.
TEST(Estimate, OnlyTheLearnersOwnAnswersAreSelfReported) {
  Evidence answers;
  for (int i = 0; i < 6; ++i) {
    Observation o;
    o.source = QStringLiteral("user");
    o.producer = QStringLiteral("user:easy");
    o.weight = 3;
    answers.push_back(o.make());
  }
  const SkillEstimate e = LearnerModel::estimate(answers, testNow());
  EXPECT_TRUE(e.isSelfReported);
  EXPECT_EQ(e.confidence, Confidence::Low);
  EXPECT_FALSE(LearnerModel::estimate(repeat(1, "supports", "B1"), testNow()).isSelfReported);
}

TEST(Estimate, ConfidenceCountsAgreeingRecords) {
  // 11 supports at B1 agree with B1; 4 supports at A2 do not: 11 of 15.
  const Evidence elevenOfFifteen = repeat(11, "supports", "B1") + repeat(4, "supports", "A2");
  EXPECT_EQ(LearnerModel::estimate(elevenOfFifteen, testNow()).level, CEFRLevel::B1);
  EXPECT_EQ(LearnerModel::estimate(elevenOfFifteen, testNow()).confidence, Confidence::High);
  // 14 of 14 agree, but fewer than 15.
  EXPECT_EQ(LearnerModel::estimate(repeat(14, "supports", "B1"), testNow()).confidence, Confidence::Medium);
  // 10 of 15: below 0.7.
  const Evidence tenOfFifteen = repeat(10, "supports", "B1") + repeat(5, "supports", "A2");
  // 10 / 15 is about 0.67, so the number of records is enough but the share is not.
  EXPECT_EQ(LearnerModel::estimate(tenOfFifteen, testNow()).confidence, Confidence::Medium);
  // Boundary one level up and contradicts above agree too.
  const Evidence edges = repeat(9, "supports", "B1") + repeat(3, "boundary", "B2") + repeat(3, "contradicts", "C1");
  const SkillEstimate e = LearnerModel::estimate(edges, testNow());
  EXPECT_EQ(e.level, CEFRLevel::B1);
  EXPECT_EQ(e.confidence, Confidence::High);
}

TEST(Estimate, FrictionOfTheTenNewestMeasuredSectionsAndTheLatestDate) {
  Evidence evidence;
  for (int i = 0; i < 12; ++i) {
    Observation o;
    // Such records count for nothing towards the level, but their words and frictions are still
    // measured.
    o.kind = QStringLiteral("insufficient");
    o.wordCount = 100;
    // Ten sections with 2 frictions per 100 words give 2.0. Taking all twelve would give 120
    // frictions in 1200 words, or 10.
    o.frictions = i < 10 ? 2 : 50;  // the two oldest would raise the mean
    o.observedAt = testNow().addSecs(-3600 * i);
    evidence.push_back(o.make());
  }
  // An answer from the learner is not a measured section. Were it taken as the newest of the ten,
  // the rate would be (90 + 9 * 2) / 1000 words, or 10.8 per 100.
  Observation answer;
  answer.source = QStringLiteral("user");
  answer.wordCount = 100;
  answer.frictions = 90;
  evidence.insert(evidence.begin(), answer.make());
  const SkillEstimate e = LearnerModel::estimate(evidence, testNow());
  ASSERT_TRUE(e.frictionPer100);
  EXPECT_DOUBLE_EQ(*e.frictionPer100, 2.0);
  EXPECT_EQ(e.lastEvidenceAt, testNow());
  // Without measured sections there is no rate at all, which is different from a rate of zero.
  EXPECT_FALSE(LearnerModel::estimate(repeat(2, "supports", "B1"), testNow()).frictionPer100);
}

TEST(Estimate, AnUnsortedListEstimatesAsTheSortedOne) {
  Evidence sorted;
  // The fixed seed repeats the same records on each run. The order std::shuffle produces may
  // differ between standard libraries, but the test must hold for any order.
  std::mt19937 random(7);
  const char* kinds[] = {"supports", "contradicts", "boundary", "insufficient"};
  const char* levels[] = {"A2", "B1", "B2", "C1"};
  for (int i = 0; i < 60; ++i) {
    Observation o;
    o.kind = QString::fromLatin1(kinds[random() % 4]);
    o.level = QString::fromLatin1(levels[random() % 4]);
    // Each record is two hours older than the one before. No two share a time, so which ten are
    // the newest does not depend on their place in the list.
    o.observedAt = testNow().addSecs(-qint64(i) * 7200);
    o.wordCount = 150 + int(random() % 200);
    o.frictions = int(random() % 12);
    o.weight = i % 3 ? 1.0 : 0.5;
    sorted.push_back(o.make());
  }
  Evidence shuffled = sorted;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  // Both lists go through skill(), the call that must accept any order. The estimator is given
  // only the sorted list here.
  const SkillEstimate fromSorted = LearnerModel::skill(LearnerSkill::Reading, sorted, QStringLiteral("en"), testNow());
  const SkillEstimate fromShuffled = LearnerModel::skill(LearnerSkill::Reading, shuffled, QStringLiteral("en"), testNow());
  EXPECT_EQ(fromShuffled.level, fromSorted.level);
  EXPECT_EQ(fromShuffled.step, fromSorted.step);
  EXPECT_EQ(fromShuffled.confidence, fromSorted.confidence);
  EXPECT_EQ(fromShuffled.evidenceCount, fromSorted.evidenceCount);
  // Compared exactly, without a tolerance: the order of the input may not change even the last
  // digit.
  EXPECT_EQ(fromShuffled.frictionPer100, fromSorted.frictionPer100);
  EXPECT_EQ(fromShuffled.lastEvidenceAt, testNow());
  EXPECT_EQ(LearnerModel::measured(shuffled, QStringLiteral("en"), testNow()).front().second.frictionPer100,
            fromSorted.frictionPer100);
  // The estimator on the sorted list gives the same friction as skill().
  EXPECT_EQ(LearnerModel::estimate(sorted, testNow()).frictionPer100, fromSorted.frictionPer100);
}

// Selection goes by skill, by language key and by producer. The German row, the unknown dimension
// and the row from user:declared all drop out, which leaves one record each for reading, writing
// and listening.
TEST(Estimate, SkillAndMeasuredFilterBySkillLanguageAndRetiredProducers) {
  Evidence evidence;
  const auto add = [&](const char* dimension, const char* language, const char* producer) {
    Observation o;
    o.dimension = QString::fromLatin1(dimension);
    o.language = QString::fromLatin1(language);
    o.producer = QString::fromLatin1(producer);
    evidence.push_back(o.make());
  };
  add("reading", "en", "reading-rule@1");
  add("reading", "en", "user:declared");
  add("writing", "en", "reflect-writing@1");
  add("speaking", "de", "reflect-speaking@1");
  add("listening", "EN-us", "dictation@1");  // a row written under another form of the key
  add("unknown", "en", "x@1");
  const auto measured = LearnerModel::measured(evidence, QStringLiteral("en-US"), testNow());
  // An ASSERT, since the lines below index into the result. Skills without a matching record have
  // no entry, and the others follow the order of the enum.
  ASSERT_EQ(measured.size(), 3u);
  EXPECT_EQ(measured[0].first, LearnerSkill::Reading);
  EXPECT_EQ(measured[0].second.evidenceCount, 1);
  EXPECT_EQ(measured[1].first, LearnerSkill::Writing);
  EXPECT_EQ(measured[2].first, LearnerSkill::Listening);
  EXPECT_EQ(LearnerModel::skill(LearnerSkill::Reading, evidence, QStringLiteral("en"), testNow()).evidenceCount, 1);
  // The estimator itself counts what it is given.
  EXPECT_EQ(LearnerModel::estimate(evidence, testNow()).evidenceCount, 6);
  EXPECT_TRUE(LearnerModel::measured({}, QStringLiteral("en"), testNow()).empty());
}

TEST(Estimate, OneLanguageKeyForWritingAndFinding) {
  EXPECT_EQ(LearnerModel::languageKey(QStringLiteral("en-US")), QStringLiteral("en"));
  EXPECT_EQ(LearnerModel::languageKey(QStringLiteral("zh-Hans")), QStringLiteral("zh-hans"));
  EXPECT_EQ(LearnerModel::languageKey(QStringLiteral("yue-Hant")), QStringLiteral("yue-hant"));
  EXPECT_EQ(LearnerModel::languageKey(QStringLiteral("nb")), QStringLiteral("no"));
  EXPECT_EQ(LearnerModel::languageKey(QStringLiteral("nn-NO")), QStringLiteral("no"));
  // The record may hold any form of the code, as it is reduced to its key before comparing. The
  // second argument is expected to be a key already, as in the calls below.
  LearnerEvidence pulled;
  pulled.language = QStringLiteral("zh-Hans");
  EXPECT_TRUE(LearnerModel::hasLanguage(pulled, LearnerModel::languageKey(QStringLiteral("zh-Hans"))));
  pulled.language = QStringLiteral("nb");
  EXPECT_TRUE(LearnerModel::hasLanguage(pulled, LearnerModel::languageKey(QStringLiteral("no"))));
  EXPECT_FALSE(LearnerModel::hasLanguage(pulled, QStringLiteral("en")));
}

// Builds estimates by hand so the merging can be tested without records. The first pair gets the
// first skill of the enum, the second pair the next, so the list must not be longer than the enum.
LearnerModel::Measured measuredOf(std::initializer_list<std::pair<LevelStep, int>> skills,
                                  Confidence confidence = Confidence::Medium) {
  LearnerModel::Measured out;
  int i = 0;
  for (const auto& [step, count] : skills) {
    SkillEstimate e;
    e.level = step.level;
    e.step = step;
    e.evidenceCount = count;
    e.confidence = confidence;
    out.emplace_back(allCases<LearnerSkill>()[size_t(i++)], e);
  }
  return out;
}

// Steps lie on one scale with three to a level, so B2.1 is two above B1.2. The evidence counts are
// the weights: 10 and 10 give 1 step up, 9 and 11 give 2 * 11 / 20 = 1.1, rounded to 1, and 5 and
// 15 give 1.5, rounded up to 2, which is B2.1.
TEST(Estimate, OverallStepsWeighTheSkillsByTheirEvidence) {
  struct Case {
    int first;
    int second;
    const char* step;
  };
  const Case cases[] = {{10, 10, "B1.3"}, {9, 11, "B1.3"}, {5, 15, "B2.1"}};
  for (const Case& c : cases) {
    const auto measured = measuredOf({{{CEFRLevel::B1, 2}, c.first}, {{CEFRLevel::B2, 1}, c.second}});
    EXPECT_EQ(LearnerModel::overallStep(measured)->label(), QString::fromLatin1(c.step)) << c.first << "/" << c.second;
  }
  EXPECT_EQ(LearnerModel::overallStep({}), std::nullopt);
  // A level without steps still takes part, and its label is the bare level.
  EXPECT_EQ(LearnerModel::overallStep(measuredOf({{{CEFRLevel::C1, std::nullopt}, 4}}))->label(), QStringLiteral("C1"));
}

TEST(Estimate, LowConfidenceSkillsCountOnlyWhenNothingElseQualifies) {
  auto measured = measuredOf({{{CEFRLevel::A2, 1}, 3}, {{CEFRLevel::B2, 2}, 20}});
  // Only the first skill is lowered, which leaves one that qualifies. Had A2.1 with its 3 records
  // counted too, the mean would be 7 * 20 / 23, about 6 steps above A2.1, and the result B2.1
  // instead of B2.2.
  measured[0].second.confidence = Confidence::Low;
  const auto overall = LearnerModel::overallSkills(measured);
  ASSERT_EQ(overall.size(), 1u);
  // Second in the enum, as measuredOf() hands out the skills in that order.
  EXPECT_EQ(overall[0].first, LearnerSkill::Vocabulary);
  EXPECT_EQ(LearnerModel::overallStep(measured)->label(), QStringLiteral("B2.2"));

  // With low confidence throughout, both skills are used rather than none, and equal counts put
  // A2.1 and A2.3 at A2.2.
  const auto allLow = measuredOf({{{CEFRLevel::A2, 1}, 3}, {{CEFRLevel::A2, 3}, 3}}, Confidence::Low);
  EXPECT_EQ(LearnerModel::overallSkills(allLow).size(), 2u);
  EXPECT_EQ(LearnerModel::overallStep(allLow)->label(), QStringLiteral("A2.2"));
}

// Comparisons with NaN are false, so a threshold has to be written as a condition to pass. Turned
// round into a condition to reject, it would let these weights through and C1 would be taken.
TEST(Estimate, ThresholdsFailOnValuesThatAreNoNumber) {
  Evidence evidence{observed("supports", "C1", testNow(), std::nan("")), observed("supports", "C1", testNow(), std::nan(""))};
  const SkillEstimate e = LearnerModel::estimate(evidence, testNow());
  // Neither pass takes C1; the floor is the level below the lowest scored.
  EXPECT_EQ(e.level, CEFRLevel::B2);
}

}  // namespace
}  // namespace dravin
