/*
 * Checks the X11 key monitor against a running X server, with xdotool playing the learner's
 * keyboard. Presses reach the monitor's callback and collect in seen, and type() returns once a
 * marker key has come through. The monitor and the clipboard share one SentKeys, through which the
 * monitor can tell keys this process synthesised from typed ones.
 */
#include "platform/keymonitor/x11/X11KeyMonitor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clipboard/x11/X11Clipboard.h"
#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/SentKeys.h"
#include "support/DesktopTarget.h"

namespace dravin {
namespace {

constexpr quint16 kA = 0;
constexpr quint16 kX = 7;
constexpr quint16 kC = KeyCodes::keyC;

class X11KeyMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(monitor.install([this](const KeyEvent& e) { seen.push_back(e); }));
  }
  // Types with xdotool, then a marker key (X) that ends what was typed.
  void type(const QStringList& xdotoolArguments) {
    test::runTool(QStringLiteral("xdotool"), xdotoolArguments);
    test::runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("x")});
    // Events arrive in the order they were typed, so once the marker X is last, everything before
    // it has arrived too. It is then taken off, and typed keys must not include an X of their own.
    ASSERT_TRUE(test::waitUntil([&] { return !seen.empty() && seen.back().keyCode == kX; }));
    seen.pop_back();
  }
  // Declared first because both the monitor and the clipboard are built from it.
  SentKeys sent;
  X11KeyMonitor monitor{sent};
  X11Clipboard clipboard{sent};  // its synthesised keys are ours
  std::vector<KeyEvent> seen;
};

TEST_F(X11KeyMonitorTest, SeesKeyPressesMeantForOtherClientsWithTheirModifiers) {
  type({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("shift+a"), QStringLiteral("Caps_Lock"),
        QStringLiteral("ctrl+c"), QStringLiteral("Caps_Lock"), QStringLiteral("super+alt+c")});
  struct Expected {
    quint16 key;
    quint32 modifiers;
  };
  // Seven keys are typed but four are expected: the two Caps_Lock presses only switch the lock, on
  // for the second Ctrl+C and off again before Super+Alt+C.
  const Expected expected[] = {
      {kC, Modifier::Ctrl},
      {kA, Modifier::Shift},
      {kC, Modifier::Ctrl | Modifier::CapsLock},
      {kC, Modifier::Super | Modifier::Alt},
  };
  // Modifier and lock keys are no presses of their own.
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].keyCode, expected[i].key) << i;
    EXPECT_EQ(seen[i].modifiers, expected[i].modifiers) << i;
    EXPECT_FALSE(seen[i].isRepeat) << i;
  }
  EXPECT_LE(seen[0].time, seen[3].time) << "server times in order";
}

TEST_F(X11KeyMonitorTest, IgnoresTheKeysThisProcessSynthesises) {
  ASSERT_TRUE(clipboard.sendCopy());
  type({QStringLiteral("key"), QStringLiteral("ctrl+c")});
  // The synthesised Ctrl+C comes before the typed one and the marker, so if it were reported the
  // count would be 2.
  ASSERT_EQ(seen.size(), 1u) << "only the learner's Ctrl+C";
  EXPECT_EQ(seen[0].keyCode, kC);
}

TEST_F(X11KeyMonitorTest, MarksAutomaticRepeatsOfAHeldKey) {
  // Held long enough for the server's auto-repeat to start.
  type({QStringLiteral("keydown"), QStringLiteral("c"), QStringLiteral("sleep"), QStringLiteral("0.8"),
        QStringLiteral("keyup"), QStringLiteral("c")});
  ASSERT_FALSE(seen.empty());
  // How many repeats arrive depends on the server's delay and rate, so only the order is checked:
  // a real press first, repeats after it.
  EXPECT_FALSE(seen[0].isRepeat);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_TRUE(seen[i].isRepeat) << i;
}

}  // namespace
}  // namespace dravin
