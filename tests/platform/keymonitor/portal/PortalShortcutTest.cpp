#include "platform/keymonitor/portal/PortalShortcut.h"

#include <gtest/gtest.h>

#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/KeyEvent.h"

namespace dravin {
namespace {

TEST(PortalShortcut, TriggersInThePortalsNotation) {
  struct Case {
    BoundKey key;
    std::optional<QString> trigger;
  };
  const Case cases[] = {
      {{37, Modifier::Super | Modifier::Alt, {}}, QStringLiteral("ALT+LOGO+l")},
      {{40, Modifier::Ctrl | Modifier::Shift, {}}, QStringLiteral("SHIFT+CTRL+k")},
      {{122, 0, {}}, QStringLiteral("F1")},
      {{KeyCodes::unmapped, Modifier::Ctrl, {}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PortalShortcut::trigger(c.key), c.trigger);
}

TEST(PortalShortcut, CtrlCIsNeverBound) {
  PortalShortcut portal;
  EXPECT_FALSE(portal.bind(BoundKey{KeyCodes::keyC, Modifier::Ctrl, QStringLiteral("Ctrl+C")}));
}

}  // namespace
}  // namespace dravin
