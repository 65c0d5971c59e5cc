/*
 * Checks StartMode::decide over all eight combinations of its three inputs, and that without a
 * tray the window opens whatever they are. The sign-in answer is handed over as a callable, so the
 * first test can count how often the account is consulted.
 */
#include <gtest/gtest.h>

#include "app/shell/StartMode.h"

namespace dravin {
namespace {

// Three inputs, then the outcome expected with a tray; the test without a tray reuses the inputs
// alone.
struct Case {
  bool launchedBefore;
  bool accessibilityEnabled;
  bool needsSignIn;
  bool opensWindow;
};

// Tray-only exactly when launched before, with the accessibility bus on and without sign-in.
constexpr Case kCases[] = {
    {false, false, false, true}, {false, false, true, true}, {false, true, false, true}, {false, true, true, true},
    {true, false, false, true},  {true, false, true, true},  {true, true, false, false}, {true, true, true, true},
};

TEST(StartMode, FollowsLaunchedBeforeAccessibilityAndSignIn) {
  for (const Case& c : kCases) {
    int asked = 0;
    const StartMode mode = StartMode::decide(
        c.launchedBefore, c.accessibilityEnabled,
        [&] {
          ++asked;
          return c.needsSignIn;
        },
        true);
    SCOPED_TRACE(testing::Message() << "launched before " << c.launchedBefore << ", accessibility " << c.accessibilityEnabled
                                    << ", sign-in " << c.needsSignIn);
    EXPECT_EQ(mode.opensWindow, c.opensWindow);
    // One question for the last two rows of the table, none for the six before them.
    EXPECT_EQ(asked, c.launchedBefore && c.accessibilityEnabled ? 1 : 0) << "the account is asked only when it decides";
  }
}

TEST(StartMode, WithoutATrayTheWindowAlwaysOpens) {
  for (const Case& c : kCases) {
    const StartMode mode = StartMode::decide(c.launchedBefore, c.accessibilityEnabled, [&] { return c.needsSignIn; }, false);
    EXPECT_TRUE(mode.opensWindow);
  }
}

}  // namespace
}  // namespace dravin
