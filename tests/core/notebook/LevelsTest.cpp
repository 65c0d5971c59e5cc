/*
 * Holds the stored texts of several small enumerations fixed, since fromRaw() matches them
 * exactly, case included. For the CEFR levels it also covers the lenient reader cefrLevelFromAny()
 * and the steps between neighbouring levels.
 */
#include "core/notebook/CEFRLevel.h"
#include "core/notebook/DifficultyFeedback.h"
#include "core/notebook/ReflectionGrasp.h"
#include "core/notebook/FileType.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

TEST(CEFRLevel, ParsesExactRawValuesAndTheFullScale) {
  // Each text goes through both readers: `exact` is what fromRaw() gives, `any` what
  // cefrLevelFromAny() gives.
  struct Case {
    const char* text;
    std::optional<CEFRLevel> exact;
    std::optional<CEFRLevel> any;
  };
  // The enumeration runs from A2 to C1, so the lenient reader moves A1 up to A2 and C2 down to C1.
  // A0 is on no scale and is refused, not moved to the nearest level.
  const Case cases[] = {
      {"A2", CEFRLevel::A2, CEFRLevel::A2}, {"a2", std::nullopt, CEFRLevel::A2},
      {"A1", std::nullopt, CEFRLevel::A2},  {"B1", CEFRLevel::B1, CEFRLevel::B1},
      {"b2", std::nullopt, CEFRLevel::B2},  {"C2", std::nullopt, CEFRLevel::C1},
      {"C1", CEFRLevel::C1, CEFRLevel::C1}, {"A0", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fromRaw<CEFRLevel>(QString::fromLatin1(c.text)), c.exact) << c.text;
    EXPECT_EQ(cefrLevelFromAny(QString::fromLatin1(c.text)), c.any) << c.text;
  }
}

TEST(CEFRLevel, OrdersAndStepsThroughTheLevels) {
  EXPECT_LT(CEFRLevel::B1, CEFRLevel::B2);
  EXPECT_EQ(allCases<CEFRLevel>().front(), CEFRLevel::A2);
  // There is no wrapping or clamping at either end: a step past C1 or A2 gives nothing.
  EXPECT_EQ(above(CEFRLevel::C1), std::nullopt);
  EXPECT_EQ(below(CEFRLevel::A2), std::nullopt);
  EXPECT_EQ(above(CEFRLevel::B1), CEFRLevel::B2);
  EXPECT_EQ(below(CEFRLevel::B1), CEFRLevel::A2);
  EXPECT_EQ(title(CEFRLevel::B2), QStringLiteral("Upper intermediate"));
  EXPECT_TRUE(meaning(CEFRLevel::C1).startsWith(QStringLiteral("You understand long, demanding texts")));
}

TEST(StoredEnumerations, RawValuesAreExact) {
  EXPECT_EQ(raw(LearnerModel::DifficultyFeedback::Right), QStringLiteral("right"));
  // Capitalised texts are refused here, as is "PDF" below.
  EXPECT_EQ(fromRaw<LearnerModel::DifficultyFeedback>(QStringLiteral("Hard")), std::nullopt);
  EXPECT_EQ(fromRaw<FileType>(QStringLiteral("epub")), FileType::Epub);
  EXPECT_EQ(fromRaw<FileType>(QStringLiteral("PDF")), std::nullopt);
  EXPECT_EQ(raw(Reflection::Grasp::Missed), QStringLiteral("missed"));
  EXPECT_EQ(fromRaw<Reflection::Grasp>(QStringLiteral("partial")), Reflection::Grasp::Partial);
}

}  // namespace
}  // namespace dravin
