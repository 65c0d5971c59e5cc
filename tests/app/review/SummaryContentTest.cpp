/*
 * Checks the words and tiles that the practice summary makes out of a tally, the seconds spent, an
 * optional stop and a locale. The first test runs a table of finished runs through
 * SummaryContent::make and compares headline, tiles and button; the second covers the sentence on
 * what was practiced and the notice of a stopped run. Nothing is shown on screen and no state is
 * shared.
 */
#include "app/review/SummaryContent.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

using Tint = StatTileContent::Tint;

// The accuracy is right over checked, not over answered: 2 right of 5 checked gives 40%. Answers
// that were not checked still count as practiced.
ReviewTally tally(int answered, int checked, int right, QHash<ReviewFamily, int> byFamily = {}) {
  ReviewTally t;
  t.answered = answered;
  t.checked = checked;
  t.right = right;
  t.byFamily = std::move(byFamily);
  return t;
}

// The time label depends on the answers as well as the seconds: 59 seconds over 3 answers is
// speedy, 60 seconds over 1 is not. Minutes do not roll over into hours, so 3660 seconds read
// 61:00, and a negative time reads 0:00.
TEST(SummaryContent, HeadlineAndTilesByCheckedAnswers) {
  const struct {
    const char* name;
    ReviewTally tally;
    double seconds;
    QString headline;
    std::vector<StatTileContent> stats;
  } cases[] = {
      {"no checked answer", tally(3, 0, 0), 59, "Nicely done!",
       {{"PRACTICED", "checkmark.seal.fill", "3", Tint::Purple}, {"SPEEDY", "timer", "0:59", Tint::Blue}}},
      {"one checked answer has no accuracy", tally(1, 1, 0), 60, "Nicely done!",
       {{"PRACTICED", "checkmark.seal.fill", "1", Tint::Purple}, {"TIME", "timer", "1:00", Tint::Blue}}},
      {"two checked answers", tally(2, 2, 2), 3660, "Flawless!",
       {{"PRACTICED", "checkmark.seal.fill", "2", Tint::Purple},
        {"PERFECT", "scope", "100%", Tint::Green},
        {"TIME", "timer", "61:00", Tint::Blue}}},
      // The title goes by the unrounded share, the value is rounded.
      {"a share just under 0.95", tally(1000, 1000, 949), 100, "Sharp memory!",
       {{"PRACTICED", "checkmark.seal.fill", "1000", Tint::Purple},
        {"GREAT", "scope", "95%", Tint::Green},
        {"SPEEDY", "timer", "1:40", Tint::Blue}}},
      {"under six in ten", tally(5, 5, 2), -3, "Every bit of practice counts!",
       {{"PRACTICED", "checkmark.seal.fill", "5", Tint::Purple},
        {"ACCURACY", "scope", "40%", Tint::Green},
        {"SPEEDY", "timer", "0:00", Tint::Blue}}},
      {"nothing answered is never speedy", tally(0, 0, 0), 0, "Nicely done!",
       {{"PRACTICED", "checkmark.seal.fill", "0", Tint::Purple}, {"TIME", "timer", "0:00", Tint::Blue}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The locale is fixed so that the expected texts do not depend on the machine's settings.
    const auto content = SummaryContent::make(c.tally, c.seconds, std::nullopt, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(content.headline, c.headline);
    EXPECT_EQ(content.stats, c.stats);
    EXPECT_EQ(content.button, QStringLiteral("Continue"));
    EXPECT_FALSE(content.stopNotice);
  }
}

TEST(SummaryContent, WhatWasPractisedAndTheStopNotice) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  EXPECT_FALSE(SummaryContent::make(tally(0, 0, 0), 0, std::nullopt, english).practiced);
  EXPECT_EQ(SummaryContent::make(tally(1, 1, 1, {{ReviewFamily::Recall, 1}}), 0, std::nullopt, english).practiced,
            QStringLiteral("You practiced 1 word."));
  EXPECT_EQ(SummaryContent::make(tally(3, 1, 1, {{ReviewFamily::Speak, 1}, {ReviewFamily::Recall, 2}}), 0,
                                 std::nullopt, english)
                .practiced,
            QStringLiteral("You practiced 2 words and 1 answer out loud."));
  // The hash has no order of its own, so the order in the sentence comes from the code under test:
  // sentences, reflections, then lines by ear. A family with a count of 0 is left out.
  EXPECT_EQ(SummaryContent::make(tally(6, 3, 1,
                                       {{ReviewFamily::Listen, 2},
                                        {ReviewFamily::Reflect, 1},
                                        {ReviewFamily::Translate, 3},
                                        {ReviewFamily::Understand, 0}}),
                                 0, std::nullopt, english)
                .practiced,
            QStringLiteral("You practiced 3 sentences, 1 reflection, and 2 lines by ear."));

  // A stop overrules the score in the headline, and its two numbers fill the notice.
  const auto one = SummaryContent::make(tally(1, 1, 1), 10, ReviewSession::Stopped{1, 10}, english);
  EXPECT_EQ(one.headline, QStringLiteral("Nice effort!"));
  EXPECT_EQ(one.stopNotice, QStringLiteral("You stopped after 1 of 10. Finish today's practice to count it toward your streak."));
  EXPECT_EQ(one.button, QStringLiteral("Done"));
  EXPECT_EQ(SummaryContent::make(tally(4, 4, 4), 10, ReviewSession::Stopped{4, 10}, english).stopNotice,
            QStringLiteral("You stopped after 4 of 10. Finish today's practice to count it toward your streak."));
}

}  // namespace
}  // namespace dravin
