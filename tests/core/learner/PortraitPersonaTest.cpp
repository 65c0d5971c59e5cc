/*
 * Checks how a learner's records become a persona: six axes in a fixed order, the traits drawn
 * from them, and a name, summary and art taken from the strongest traits. Each test fills a
 * PortraitRecords, asks it for a portrait and its persona, and compares exact texts and strengths.
 * An axis is forming while records are too few, even when they lean neither way, or else carries a
 * trait. The strength formulas are written out in the expectations, so a changed threshold shows
 * up as a differing number.
 */
#include <gtest/gtest.h>

#include "Portrait.h"
#include "support/PrintTo.h"

namespace dravin {
namespace {

using namespace dravin::test;
using Axis = LearnerPortrait::Axis;

// Returns a reference into the persona, so the result lives only as long as p does. Tests that
// pass a temporary persona copy the axis or use it within the same statement. An unknown id throws
// and so fails the test.
const Axis& axis(const LearnerPortrait::Persona& p, const char* id) {
  for (const Axis& a : p.axes) {
    if (a.id == QLatin1String(id)) return a;
  }
  throw std::logic_error("no such axis");
}

double scaleOf(const Axis& a) { return std::get<Axis::Scale>(*a.gauge).value; }

TEST(PortraitPersona, NoRecordsMakeANewLearner) {
  PortraitRecords records;
  const auto p = records.portrait().persona();
  EXPECT_EQ(p.name, QStringLiteral("A New Learner"));
  EXPECT_EQ(p.summary, QStringLiteral("Learn a little with Dravin and your persona will take shape."));
  EXPECT_EQ(p.art, QStringLiteral("V2PersonaNewReader"));
  EXPECT_TRUE(p.traits.empty());
  const QStringList ids{"breadth", "reflect", "collect", "finish", "time", "source"};
  ASSERT_EQ(p.axes.size(), 6u);
  const QStringList hints{
      "Shows up after 3 readings. 0 so far.", "Shows up after 5 finished sections. 0 so far.",
      "Shows up after 10 saves. 0 so far.",   "Shows up after 3 readings. 0 so far.",
      "Shows up after 10 saves, sections or answers. 0 so far.", "Shows up after 3 readings. 0 so far.",
  };
  const int needs[] = {3, 5, 10, 3, 10, 3};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(p.axes[i].id, ids[qsizetype(i)]);
    EXPECT_EQ(p.axes[i].state, Axis::State(Axis::Forming{0, needs[i], hints[qsizetype(i)]})) << i;
    EXPECT_FALSE(p.axes[i].gauge) << i;
  }
  EXPECT_EQ(p.axes[0].title, QStringLiteral("How you explore"));
  EXPECT_EQ(p.axes[4].symbol, QStringLiteral("clock"));
}

TEST(PortraitPersona, TopicsThatDifferInCaseAndAccentsAreOneField) {
  PortraitRecords records;
  records.reading(at(2026, 2, 1), QStringLiteral("Café"));
  records.reading(at(2026, 2, 2), QStringLiteral("cafe"));
  records.reading(at(2026, 2, 3), QStringLiteral("CAFE"));
  // Folding leaves one field in three readings, which the scale shows as 1/3. The gauge is already
  // there while the axis still forms, and with a single field it asks for a fourth reading
  // although a new learner is told 3.
  const Axis three = axis(records.portrait().persona(), "breadth");
  EXPECT_EQ(three.state, Axis::State(Axis::Forming{3, 4, QStringLiteral("Shows up after 4 readings. 3 so far.")}));
  ASSERT_TRUE(three.gauge);
  EXPECT_DOUBLE_EQ(scaleOf(three), 1.0 / 3);
  EXPECT_EQ(std::get<Axis::Scale>(*three.gauge).left, QStringLiteral("A few fields"));

  records.reading(at(2026, 2, 4), QStringLiteral("Café"));
  const Axis four = axis(records.portrait().persona(), "breadth");
  ASSERT_TRUE(four.trait());
  EXPECT_EQ(four.trait()->id, QStringLiteral("breadth.deep"));
  // One field in 4 readings is a ratio of 0.25, below the 0.34 that bounds deep. The count gives 4
  // * 0.125 = 0.5, the ramp 0.3 + 0.7 * 0.09 / 0.34, about 0.485, and the product is about 0.243.
  EXPECT_DOUBLE_EQ(four.trait()->strength, std::min(4 * 0.125, 1.0) * (0.3 + 0.7 * (0.34 - 0.25) / 0.34));
  EXPECT_EQ(four.trait()->fact, QStringLiteral("4 readings across 1 fields"));
}

TEST(PortraitPersona, TwoFieldsInThreeReadingsAreWide) {
  PortraitRecords records;
  records.reading(at(2026, 2, 1), QStringLiteral("Art"));
  records.reading(at(2026, 2, 2), QStringLiteral("Biology"));
  records.reading(at(2026, 2, 3), QStringLiteral("art"));
  records.reading(at(2026, 2, 4));  // no topic: counts toward other axes only
  const auto p = records.portrait().persona();
  const Axis& breadth = axis(p, "breadth");
  ASSERT_TRUE(breadth.trait());
  EXPECT_EQ(breadth.trait()->id, QStringLiteral("breadth.wide"));
  // Three readings have a topic and name 2 fields, so the ratio is 2/3, past the 0.6 in the
  // formula. The ramp is about 0.417 and half of it 0.208. If the reading without a topic counted,
  // the ratio would be only 2/4.
  EXPECT_NEAR(breadth.trait()->strength, 0.5 * (0.3 + 0.7 * ((2.0 / 3 - 0.6) / 0.4)), 1e-12);
  EXPECT_NEAR(breadth.trait()->strength, 0.208, 0.001);
  EXPECT_EQ(breadth.trait()->note, QStringLiteral("You've read across 2 different fields."));
  EXPECT_EQ(breadth.trait()->title, QStringLiteral("How you explore"));
}

TEST(PortraitPersona, WordsOrPhrases) {
  PortraitRecords records;
  for (int i = 0; i < 10; ++i) records.word(QStringLiteral("word%1").arg(i), at(2026, 1, 5, 3));
  auto p = records.portrait().persona();
  const Axis* collect = &axis(p, "collect");
  ASSERT_TRUE(collect->trait());
  EXPECT_EQ(collect->trait()->id, QStringLiteral("collect.words"));
  EXPECT_DOUBLE_EQ(collect->trait()->strength, 0.2);
  EXPECT_DOUBLE_EQ(scaleOf(*collect), 0.0);

  PortraitRecords phrases;
  for (int i = 0; i < 6; ++i) phrases.word(QStringLiteral("word%1").arg(i), at(2026, 1, 5, 3));
  for (int i = 0; i < 4; ++i) phrases.word(QStringLiteral("a phrase %1").arg(i), at(2026, 1, 5, 3));
  p = phrases.portrait().persona();
  // Assigning to p replaced the axes the pointer referred to, so it has to be looked up again
  // before use.
  collect = &axis(p, "collect");
  ASSERT_TRUE(collect->trait());
  EXPECT_EQ(collect->trait()->id, QStringLiteral("collect.expressions"));
  // 4 phrases in 10 saves are a share of 0.4, and the scale shows twice that. Phrases win here
  // although they are the smaller part.
  EXPECT_DOUBLE_EQ(scaleOf(*collect), 0.8);
  EXPECT_EQ(collect->trait()->fact, QStringLiteral("4 of your 10 saves are phrases"));
}

TEST(PortraitPersona, FinishingReadings) {
  PortraitRecords records;
  records.reading(at(2026, 2, 1), std::nullopt, QStringLiteral("article"), at(2026, 2, 2));
  records.reading(at(2026, 2, 3));
  EXPECT_EQ(axis(records.portrait().persona(), "finish").state,
            Axis::State(Axis::Forming{2, 3, QStringLiteral("Shows up after 3 readings. 2 so far.")}));
  records.reading(at(2026, 2, 4));
  const Axis finish = axis(records.portrait().persona(), "finish");
  // Three readings are enough to judge, but 1 of 3 leans neither way, so the axis gets a text and
  // a scale without a trait.
  EXPECT_EQ(finish.state, Axis::State(Axis::Even{QStringLiteral("Finished 1 of 3 readings")}));
  EXPECT_DOUBLE_EQ(scaleOf(finish), 1.0 / 3);
}

TEST(PortraitPersona, SectionsWithoutAnswersReadOn) {
  PortraitRecords records;
  for (int i = 0; i < 5; ++i) records.section(at(2026, 2, 1 + i));
  records.section(at(2026, 2, 8), 60, std::nullopt, 0.5);  // not finished
  const Axis reflect = axis(records.portrait().persona(), "reflect");
  EXPECT_EQ(reflect.state, Axis::State(Axis::Even{QStringLiteral("0 answers in your own words, 5 sections read")}));
  EXPECT_DOUBLE_EQ(scaleOf(reflect), 0.0);

  for (int i = 0; i < 2; ++i) records.reflection(at(2026, 2, 9));
  const Axis often = axis(records.portrait().persona(), "reflect");
  ASSERT_TRUE(often.trait());
  EXPECT_EQ(often.trait()->id, QStringLiteral("reflect.often"));
  // 2 answers to 5 finished sections are 0.4. The ramp then gives 0.3 + 0.7 * 0.1 / 0.7 = 0.4, and
  // half of that is 0.2.
  EXPECT_DOUBLE_EQ(often.trait()->strength, 0.5 * (0.3 + 0.7 * (0.4 - 0.3) / 0.7));
}

TEST(PortraitPersona, ATieOfTimesGoesToTheMorning) {
  PortraitRecords records;
  // On the day the clocks go forward, and the days around it.
  for (int i = 0; i < 5; ++i) records.word(QStringLiteral("m%1").arg(i), at(2026, 3, 28 + i % 3, 9));
  for (int i = 0; i < 5; ++i) records.word(QStringLiteral("e%1").arg(i), at(2026, 3, 28 + i % 3, 19));
  const LearnerPortrait portrait = records.portrait(at(2026, 3, 29, 12));
  const auto p = portrait.persona();
  const Axis& time = axis(p, "time");
  ASSERT_TRUE(time.trait());
  EXPECT_EQ(time.trait()->id, QStringLiteral("time.morning"));
  // Morning and evening hold 0.5 each, 0.05 above the 0.45 the formula starts from. The ramp is
  // about 0.364 and half of it about 0.182. That is less than the 0.2 which ten single words give
  // the collect axis, so the time trait comes second in the name.
  EXPECT_DOUBLE_EQ(time.trait()->strength, 0.5 * (0.3 + 0.7 * 0.05 / 0.55));
  const QLocale english;
  // The hours themselves, even on a day that lost its 2 o'clock.
  const QString five = english.toString(QTime(5, 0), QLocale::ShortFormat);
  const QString noon = english.toString(QTime(12, 0), QLocale::ShortFormat);
  EXPECT_TRUE(five.startsWith(QLatin1String("5:00"))) << five.toStdString();
  EXPECT_EQ(time.trait()->fact, QStringLiteral("50% of your activity is between %1 and %2").arg(five, noon));
  // This gauge lists four parts of the day in a fixed order, and a part without activity keeps its
  // place with 0. Finding the evening at index 2 relies on that.
  const auto& shares = std::get<std::vector<Axis::Share>>(*time.gauge);
  ASSERT_EQ(shares.size(), 4u);
  EXPECT_EQ(shares[0], (Axis::Share{QStringLiteral("time.morning"), QStringLiteral("Mornings"), 0.5}));
  EXPECT_EQ(shares[2], (Axis::Share{QStringLiteral("time.evening"), QStringLiteral("Evenings"), 0.5}));
  EXPECT_EQ(shares[3].value, 0.0);
  // Ten words, none a phrase, make the stronger trait; the time trait lends its adjective.
  EXPECT_EQ(p.name, QStringLiteral("The Early Word Collector"));
}

TEST(PortraitPersona, NightOwlsShareTheHourAfterWhichTheyLearn) {
  PortraitRecords records;
  // The hours alternate between 1 and 23, so the answers lie on both sides of midnight and still
  // count as one night. The share line names 23:00, where that night starts, and not the smaller
  // hour.
  for (int i = 0; i < 10; ++i) records.reflection(at(2026, 2, 1 + i, i % 2 ? 23 : 1));
  const Axis time = axis(records.portrait().persona(), "time");
  ASSERT_TRUE(time.trait());
  EXPECT_EQ(time.trait()->id, QStringLiteral("time.night"));
  EXPECT_EQ(time.trait()->shareLine,
            QStringLiteral("Learns mostly after %1").arg(QLocale().toString(QTime(23, 0), QLocale::ShortFormat)));
}

TEST(PortraitPersona, SourcesSortByCountThenKind) {
  PortraitRecords records;
  records.reading(at(2026, 2, 1), std::nullopt, QStringLiteral("video"));
  records.reading(at(2026, 2, 2), std::nullopt, QStringLiteral("video"));
  records.reading(at(2026, 2, 3), std::nullopt, QStringLiteral("article"));
  records.reading(at(2026, 2, 4), std::nullopt, QStringLiteral("article"));
  // Both kinds have two readings, so the kind's name breaks the tie: article comes before video
  // although the videos were added first.
  const Axis source = axis(records.portrait().persona(), "source");
  ASSERT_TRUE(source.trait());
  EXPECT_EQ(source.trait()->id, QStringLiteral("source.article"));
  EXPECT_DOUBLE_EQ(source.trait()->strength, std::min(4 / 6.0, 1.0) * 0.4 * 0.3);
  EXPECT_EQ(source.trait()->value, QStringLiteral("Article learner"));
  EXPECT_EQ(source.trait()->art, QStringLiteral("V2PersonaWebReader"));
  EXPECT_EQ(source.trait()->fact, QStringLiteral("2 articles and 2 videos"));
  // Unlike the time axis, this list holds only the kinds that occur.
  const auto& shares = std::get<std::vector<Axis::Share>>(*source.gauge);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0], (Axis::Share{QStringLiteral("article"), QStringLiteral("Articles"), 0.5}));
  EXPECT_EQ(shares[1], (Axis::Share{QStringLiteral("video"), QStringLiteral("Videos"), 0.5}));
}

TEST(PortraitPersona, SourceKindTexts) {
  EXPECT_EQ(QString::fromLatin1(LearnerPortrait::sourceKind(QStringLiteral("video")).noun), QStringLiteral("Viewer"));
  EXPECT_EQ(LearnerPortrait::sourceKind(QStringLiteral("document")).weight, 0.8);
  EXPECT_EQ(QString::fromLatin1(LearnerPortrait::sourceKind(QStringLiteral("text")).art), QStringLiteral("V2PersonaCurator"));
  EXPECT_EQ(QString::fromLatin1(LearnerPortrait::sourceKind(QStringLiteral("podcast")).value),
            QStringLiteral("Article learner"));
  EXPECT_EQ(LearnerPortrait::sourceKind(QStringLiteral("podcast")).weight, 0.4);
}

TEST(PortraitPersona, EqualStrengthsKeepTheAxisOrder) {
  PortraitRecords records;
  for (int i = 0; i < 6; ++i) {
    records.reading(at(2026, 2, 1 + i), QStringLiteral("Field %1").arg(i), QStringLiteral("article"),
                    at(2026, 2, 1 + i, 18));
  }
  const auto p = records.portrait().persona();
  ASSERT_EQ(p.traits.size(), 3u);
  EXPECT_EQ(p.traits[0].id, QStringLiteral("breadth.wide"));
  EXPECT_EQ(p.traits[1].id, QStringLiteral("finish.steady"));
  // Six fields in six readings and six finished out of six give equal strengths. Only then does
  // the axis order decide, in which breadth stands before finish.
  EXPECT_EQ(p.traits[0].strength, p.traits[1].strength);
  EXPECT_EQ(p.traits[2].id, QStringLiteral("source.article"));
  // The first trait gives the noun and the art, the second the adjective, and the summary joins
  // the notes of these two. The third trait appears in none of them.
  EXPECT_EQ(p.name, QStringLiteral("The Steady Explorer"));
  EXPECT_EQ(p.summary,
            QStringLiteral("You've read across 6 different fields. You see what you start through to the end."));
  EXPECT_EQ(p.art, QStringLiteral("V2PersonaExplorer"));
}

TEST(PortraitPersona, OneTraitNamesThePersonaAlone) {
  PortraitRecords records;
  for (int i = 0; i < 3; ++i) records.reading(at(2026, 2, 1 + i), std::nullopt, QStringLiteral("video"));
  const auto p = records.portrait().persona();
  ASSERT_EQ(p.traits.size(), 2u);  // the sampler and the viewer
  // Spread over the day: no time of day leads.
  constexpr int kHours[] = {3, 9, 13, 19};
  PortraitRecords one;
  // The hours 3 and 9 get three words each, 13 and 19 two each, so none holds more than 0.3 of the
  // activity. The time axis has its ten records but yields no trait, and the name goes without an
  // adjective.
  for (int i = 0; i < 10; ++i) one.word(QStringLiteral("w%1").arg(i), at(2026, 2, 1 + i % 5, kHours[i % 4]));
  const auto alone = one.portrait().persona();
  ASSERT_EQ(alone.traits.size(), 1u);
  EXPECT_EQ(alone.name, QStringLiteral("The Word Collector"));
  EXPECT_EQ(alone.summary, QStringLiteral("You mostly keep single words, the building blocks."));
  EXPECT_EQ(alone.art, QStringLiteral("V2PersonaWordCollector"));
}

}  // namespace
}  // namespace dravin
