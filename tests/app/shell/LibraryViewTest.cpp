#include <gtest/gtest.h>

#include "app/shell/LibraryView.h"

namespace dravin {
namespace {

using Gate = LibraryView::Gate;

TEST(LibraryView, TheFirstGateThatAppliesIsShown) {
  struct Case {
    bool needsSignIn;
    bool accessibilityEnabled;
    Gate gate;
  };
  const Case cases[] = {
      {true, false, Gate::SignIn},   // the wall wins over the permission page
      {true, true, Gate::SignIn},
      {false, false, Gate::Accessibility},
      {false, true, Gate::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LibraryView::gateFor(c.needsSignIn, c.accessibilityEnabled), c.gate) << c.needsSignIn << c.accessibilityEnabled;
  }
}

}  // namespace
}  // namespace dravin
