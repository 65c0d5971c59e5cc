/*
 * Checks how readings are grouped into topics and what each topic gathers: saved words,
 * reflections, reading time, its share and its stage. The topic text is cleaned, cut and folded
 * into a key, and readings with the same key form one topic. Words, reflections and sections reach
 * a topic through the reading they belong to, so those without a reading, or with one that has no
 * topic, are left out. Topics come back with the largest share first.
 */
#include <gtest/gtest.h>

#include "Portrait.h"
#include "support/PrintTo.h"

namespace dravin {
namespace {

using namespace dravin::test;

QStringList names(const std::vector<LearnerPortrait::TopicKnowledge>& topics) {
  QStringList out;
  for (const auto& t : topics) out << t.name;
  return out;
}

TEST(PortraitTopics, TopicTextsAreCleanedAndFolded) {
  PortraitRecords records;
  records.reading(at(2026, 2, 1), QStringLiteral("  \nMachine\nLearning  "));
  records.reading(at(2026, 2, 2), QStringLiteral(" \r\n  \n "));
  records.reading(at(2026, 2, 3), QStringLiteral("Économie"));
  records.reading(at(2026, 2, 4), QStringLiteral("economie"));
  records.reading(at(2026, 2, 5));
  const auto topics = records.portrait().topics();
  ASSERT_EQ(topics.size(), 2u);
  // Line breaks inside a topic become spaces, and a text of nothing but white space counts as no
  // topic. The name shown is the spelling of the earlier reading, while the key is folded.
  EXPECT_EQ(names(topics), (QStringList{"Économie", "Machine Learning"}));
  EXPECT_EQ(topics[0].key, QStringLiteral("economie"));
  EXPECT_EQ(topics[0].readings.size(), 2u);
  // The share is taken among the three readings that have a topic, not all five.
  EXPECT_EQ(topics[0].share, 2.0 / 3);
  EXPECT_FALSE(topics[0].shareIsTime);
  EXPECT_EQ(topics[1].key, QStringLiteral("machine learning"));
}

TEST(PortraitTopics, WordsReflectionsAndTimeAttachToTheirTopics) {
  PortraitRecords records;
  const auto art1 = records.reading(at(2026, 2, 1), QStringLiteral("Art"));
  const auto art2 = records.reading(at(2026, 2, 2), QStringLiteral("art"));
  const auto bio = records.reading(at(2026, 2, 3), QStringLiteral("Biology"));
  const auto none = records.reading(at(2026, 2, 4));
  // This word is captured in two readings of the same topic and must be listed once. The next one
  // is captured in Art and in Biology and belongs to both.
  const auto twice = records.word(QStringLiteral("brush"), at(2026, 2, 1), art1->id);
  records.capture(twice, art2->id);
  const auto both = records.word(QStringLiteral("cell"), at(2026, 2, 2), art1->id);
  records.capture(both, bio->id);
  records.word(QStringLiteral("outside"), at(2026, 2, 2), none->id);
  records.word(QStringLiteral("desk"), at(2026, 2, 2));
  // Art gets four clear reflections, two of them also applied, so it counts 4 understood and 2
  // applied. The partial one for Biology counts as neither and leaves that topic at its first
  // stage.
  records.reflection(at(2026, 2, 5), art1->id, QStringLiteral("clear"), QStringLiteral("yes"));
  records.reflection(at(2026, 2, 5), art2->id, QStringLiteral("clear"));
  records.reflection(at(2026, 2, 5), art2->id, QStringLiteral("clear"), QStringLiteral("yes"));
  records.reflection(at(2026, 2, 5), art2->id, QStringLiteral("clear"));
  records.reflection(at(2026, 2, 5), bio->id, QStringLiteral("partial"));
  records.reflection(at(2026, 2, 5));
  records.section(at(2026, 2, 1), 30, art1->id);
  records.section(at(2026, 2, 2), 30, bio->id);
  const auto topics = records.portrait().topics();
  ASSERT_EQ(topics.size(), 2u);
  // Exactly 60 seconds in all: shares of readings.
  EXPECT_EQ(names(topics), (QStringList{"Art", "Biology"}));
  EXPECT_FALSE(topics[0].shareIsTime);
  EXPECT_DOUBLE_EQ(topics[0].share, 2.0 / 3);
  QStringList artWords;
  for (const auto& w : topics[0].saved) artWords << w->lemma;
  EXPECT_EQ(artWords, (QStringList{"brush", "cell"}));
  ASSERT_EQ(topics[1].saved.size(), 1u);
  EXPECT_EQ(topics[1].saved[0]->lemma, QStringLiteral("cell"));
  EXPECT_EQ(topics[0].reflections.size(), 4u);
  EXPECT_EQ(topics[0].applied(), 2);
  EXPECT_EQ(topics[0].understood(), 4);
  // Applied ideas take precedence: four explained ones exist as well but are not mentioned.
  EXPECT_EQ(topics[0].basis(), QStringLiteral("Applied 2 ideas"));
  EXPECT_EQ(topics[0].stage(), LearnerPortrait::Stage::Apply);
  EXPECT_EQ(topics[1].understood(), 0);
  EXPECT_EQ(topics[1].applied(), 0);
  EXPECT_EQ(topics[1].basis(), QStringLiteral("1 reading"));
  EXPECT_EQ(topics[1].stage(), LearnerPortrait::Stage::Explore);
  EXPECT_EQ(topics[0].seconds, 30);

  // One more second: shares of time, and a topic without reading time has none.
  records.section(at(2026, 2, 3), 1, art2->id);
  // The total is now 61 seconds, past the limit of 60, so Art's share becomes its 30 + 1 seconds
  // out of 61 instead of 2 of 3 readings.
  const auto timed = records.portrait().topics();
  EXPECT_TRUE(timed[0].shareIsTime);
  EXPECT_DOUBLE_EQ(timed[0].share, 31.0 / 61);
  records.reading(at(2026, 2, 6), QStringLiteral("Chemistry"));
  const auto withChemistry = records.portrait().topics();
  ASSERT_EQ(withChemistry.size(), 3u);
  EXPECT_EQ(withChemistry.back().name, QStringLiteral("Chemistry"));
  EXPECT_EQ(withChemistry.back().share, 0);
}

TEST(PortraitTopics, BasisLines) {
  PortraitRecords records;
  const auto a = records.reading(at(2026, 2, 1), QStringLiteral("A"));
  const auto b = records.reading(at(2026, 2, 1), QStringLiteral("B"));
  records.reading(at(2026, 2, 1), QStringLiteral("B"));
  const auto c = records.reading(at(2026, 2, 1), QStringLiteral("C"));
  const auto d = records.reading(at(2026, 2, 1), QStringLiteral("D"));
  // An idea can count as applied although its explanation was only partial. The reflection for B
  // below is partial and not yet applied, so that topic falls back to its number of readings.
  records.reflection(at(2026, 2, 2), a->id, QStringLiteral("partial"), QStringLiteral("yes"));
  records.reflection(at(2026, 2, 2), c->id, QStringLiteral("clear"));
  records.reflection(at(2026, 2, 2), d->id, QStringLiteral("clear"));
  records.reflection(at(2026, 2, 2), d->id, QStringLiteral("clear"));
  records.reflection(at(2026, 2, 2), b->id, QStringLiteral("partial"), QStringLiteral("notYet"));
  const auto topics = records.portrait().topics();
  // B leads with two of the five readings; the other three have one each.
  ASSERT_EQ(names(topics), (QStringList{"B", "A", "C", "D"}));
  EXPECT_EQ(topics[0].basis(), QStringLiteral("2 readings"));
  EXPECT_EQ(topics[1].basis(), QStringLiteral("Applied 1 idea"));
  EXPECT_EQ(topics[2].basis(), QStringLiteral("Explained 1 idea"));
  EXPECT_EQ(topics[3].basis(), QStringLiteral("Explained 2 ideas"));
  EXPECT_EQ(topics[3].stage(), LearnerPortrait::Stage::Understand);
}

TEST(PortraitTopics, NamesAreCutToFortyCharacters) {
  PortraitRecords records;
  const QString longer = QStringLiteral("Comparative literature of the late nineteenth century");
  records.reading(at(2026, 2, 1), longer);
  // The two texts agree in their first 40 characters and differ after that. The cut comes before
  // the comparison, so they end up in one topic.
  records.reading(at(2026, 2, 2), longer.left(40) + QStringLiteral(" and then differs"));
  const auto topics = records.portrait().topics();
  ASSERT_EQ(topics.size(), 1u);
  EXPECT_EQ(topics[0].name, longer.left(40));
  EXPECT_EQ(topics[0].readings.size(), 2u);
}

TEST(PortraitTopics, Stages) {
  using Stage = LearnerPortrait::Stage;
  // A raw value that fits no stage gives no result instead of a stage outside the enumeration.
  EXPECT_EQ(LearnerPortrait::stageFromRaw(3), std::nullopt);
  EXPECT_EQ(LearnerPortrait::stageFromRaw(1), Stage::Understand);
  // The stages compare in the order of progress, so reordering the enumerators would change the
  // result of such comparisons.
  EXPECT_LT(Stage::Explore, Stage::Understand);
  EXPECT_LT(Stage::Understand, Stage::Apply);
  EXPECT_EQ(LearnerPortrait::name(Stage::Apply), QStringLiteral("Apply"));
  EXPECT_EQ(LearnerPortrait::name(Stage::Explore), QStringLiteral("Explore"));
}

}  // namespace
}  // namespace dravin
