/*
 * Checks how a word's review state becomes a mastery class and how the classes are counted for one
 * language. word() builds an unsaved Word from the review fields that matter here, and both tests
 * pass testNow() so that due dates are compared with a fixed time.
 */
#include <gtest/gtest.h>

#include "Evidence.h"
#include "core/learner/LearnerStats.h"
#include "core/notebook/Word.h"

namespace dravin {
namespace {

using namespace dravin::test;
using LearnerStats::Mastery;

// With reviewed false, lastReview stays unset, and such a word is New_ even with state 2 and a
// stability of 30.
store::Ref<Word> word(int state, double stability, std::optional<QDateTime> due, bool reviewed = true,
                      std::optional<QString> language = std::nullopt) {
  auto w = std::make_shared<Word>(QStringLiteral("w"), testNow().addDays(-30));
  w->review.stateRaw = state;
  w->review.stability = stability;
  w->review.due = due;
  if (reviewed) w->review.lastReview = testNow().addDays(-5);
  w->language = language;
  return w;
}

TEST(LearnerStats, MasteryClasses) {
  struct Case {
    const char* name;
    store::Ref<Word> word;
    Mastery mastery;
  };
  // The cases sit on the boundaries: a stability of 21 is Mastered and 20.9 is still Learning. A
  // due time equal to now already counts as Due and wins over a stability of 40, and state 3 is
  // Due although its due date lies two days ahead.
  const Case cases[] = {
      {"a new card", word(0, 0, std::nullopt, false), Mastery::New_},
      {"graded state but never reviewed", word(2, 30, testNow().addDays(30), false), Mastery::New_},
      {"stable for three weeks", word(2, 21, testNow().addDays(20)), Mastery::Mastered},
      {"stable but due now", word(2, 40, testNow()), Mastery::Due},
      {"relearning", word(3, 30, testNow().addDays(2)), Mastery::Due},
      {"in review, not yet stable", word(2, 20.9, testNow().addDays(5)), Mastery::Learning},
      {"learning", word(1, 1, testNow().addDays(1)), Mastery::Learning},
  };
  for (const Case& c : cases) EXPECT_EQ(LearnerStats::classOf(*c.word, testNow()), c.mastery) << c.name;
}

TEST(LearnerStats, CountsPerClassOfOneLanguage) {
  const std::vector<store::Ref<Word>> words{
      word(0, 0, std::nullopt, false),
      word(0, 0, std::nullopt, false, QStringLiteral("en-GB")),
      word(2, 30, testNow().addDays(30), true, QStringLiteral("EN")),
      word(2, 30, testNow().addDays(30), true, QStringLiteral("de")),
  };
  // The word without a language and the en-GB word both count as English, EN matches despite its
  // case, and the German word is left out. Classes without words are absent instead of listed with
  // 0.
  const std::vector<std::pair<Mastery, int>> expected{{Mastery::Mastered, 1}, {Mastery::New_, 2}};
  EXPECT_EQ(LearnerStats::mastery(words, QStringLiteral("en"), testNow()), expected);
  EXPECT_TRUE(LearnerStats::mastery({}, QStringLiteral("en"), testNow()).empty());
}

}  // namespace
}  // namespace dravin
