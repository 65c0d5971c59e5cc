/*
 * Runs a table of flag combinations through the static LibraryView::gateFor, without making a
 * view: sign-in outranks the languages, which outrank accessibility.
 */
#include <gtest/gtest.h>

#include "app/shell/LibraryView.h"

namespace dravin {
namespace {

using Gate = LibraryView::Gate;

TEST(LibraryView, TheFirstGateThatAppliesIsShown) {
  struct Case {
    bool needsSignIn;
    bool needsLanguage;
    bool accessibilityEnabled;
    Gate gate;
  };
  const Case cases[] = {
      {true, true, false, Gate::SignIn},  // the wall wins over both others
      {true, false, true, Gate::SignIn},
      {false, true, false, Gate::Language},  // the languages before the permission
      {false, true, true, Gate::Language},
      {false, false, false, Gate::Accessibility},
      {false, false, true, Gate::None},
  };
  for (const Case& c : cases) {
    // The streamed flags tell which row failed, because EXPECT_EQ itself prints only the two gates
    // and the loop goes on.
    EXPECT_EQ(LibraryView::gateFor(c.needsSignIn, c.needsLanguage, c.accessibilityEnabled), c.gate)
        << c.needsSignIn << c.needsLanguage << c.accessibilityEnabled;
  }
}

}  // namespace
}  // namespace dravin
