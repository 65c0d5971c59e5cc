#include <gtest/gtest.h>

#include "core/account/Account.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/RecordingSync.h"

namespace dravin {
namespace {

struct Case {
  bool backend;
  bool signInSwitch;
  bool needsSignIn;
};

TEST(Account, NeedsSignInFollowsTheBackendAndTheDeveloperSwitch) {
  const Case cases[] = {
      {false, false, false},  // no hosted backend: the application runs without an account
      {false, true, true},    // the switch asks for the wall anyway
      {true, false, true},    // a backend and nobody signed in
      {true, true, true},
  };
  for (const Case& c : cases) {
    Defaults defaults;
    test::RecordingSync sync;
    if (c.signInSwitch) defaults.set(DefaultsKeys::signInSwitch, true);
    const Account account(defaults, sync, c.backend);
    EXPECT_EQ(account.needsSignIn(), c.needsSignIn) << "backend " << c.backend << ", switch " << c.signInSwitch;
  }
}

TEST(Account, LeavingRunsTheLeaveActionAndSyncGoesToItsRequester) {
  Defaults defaults;
  test::RecordingSync sync;
  Account account(defaults, sync, false);
  account.prepareToLeave();  // no action yet: nothing happens
  int left = 0;
  account.setWillLeaveAccount([&] { ++left; });
  account.prepareToLeave();
  account.sync().sync();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(sync.requests, 1);
}

}  // namespace
}  // namespace dravin
