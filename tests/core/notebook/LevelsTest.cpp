#include "core/notebook/CEFRLevel.h"
#include "core/notebook/DifficultyFeedback.h"
#include "core/notebook/ReflectionGrasp.h"
#include "core/notebook/FileType.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

TEST(CEFRLevel, ParsesExactRawValuesAndTheFullScale) {
  struct Case {
    const char* text;
    std::optional<CEFRLevel> exact;
    std::optional<CEFRLevel> any;
  };
  const Case cases[] = {
      {"A2", CEFRLevel::a2, CEFRLevel::a2}, {"a2", std::nullopt, CEFRLevel::a2},
      {"A1", std::nullopt, CEFRLevel::a2},  {"B1", CEFRLevel::b1, CEFRLevel::b1},
      {"b2", std::nullopt, CEFRLevel::b2},  {"C2", std::nullopt, CEFRLevel::c1},
      {"C1", CEFRLevel::c1, CEFRLevel::c1}, {"A0", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fromRaw<CEFRLevel>(QString::fromLatin1(c.text)), c.exact) << c.text;
    EXPECT_EQ(cefrLevelFromAny(QString::fromLatin1(c.text)), c.any) << c.text;
  }
}

TEST(CEFRLevel, OrdersAndStepsThroughTheLevels) {
  EXPECT_LT(CEFRLevel::b1, CEFRLevel::b2);
  EXPECT_EQ(allCases<CEFRLevel>().front(), CEFRLevel::a2);
  EXPECT_EQ(above(CEFRLevel::c1), std::nullopt);
  EXPECT_EQ(below(CEFRLevel::a2), std::nullopt);
  EXPECT_EQ(above(CEFRLevel::b1), CEFRLevel::b2);
  EXPECT_EQ(below(CEFRLevel::b1), CEFRLevel::a2);
  EXPECT_EQ(title(CEFRLevel::b2), QStringLiteral("Upper intermediate"));
  EXPECT_TRUE(meaning(CEFRLevel::c1).startsWith(QStringLiteral("You understand long, demanding texts")));
}

TEST(StoredEnumerations, RawValuesAreExact) {
  EXPECT_EQ(raw(LearnerModel::DifficultyFeedback::right), QStringLiteral("right"));
  EXPECT_EQ(fromRaw<LearnerModel::DifficultyFeedback>(QStringLiteral("Hard")), std::nullopt);
  EXPECT_EQ(fromRaw<FileType>(QStringLiteral("epub")), FileType::epub);
  EXPECT_EQ(fromRaw<FileType>(QStringLiteral("PDF")), std::nullopt);
  EXPECT_EQ(raw(Reflection::Grasp::missed), QStringLiteral("missed"));
  EXPECT_EQ(fromRaw<Reflection::Grasp>(QStringLiteral("partial")), Reflection::Grasp::partial);
}

}  // namespace
}  // namespace dravin
