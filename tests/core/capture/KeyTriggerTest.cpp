/*
 * Checks when a KeyTrigger fires and when it begins to listen. Key events are pressed on a fake
 * monitor, and the trigger compares them with the shortcut in the shared KeyTriggerState, which a
 * test can change or pause between presses. The default shortcut needs two presses less than half
 * a second apart, while other shortcuts need one. Nothing is heard until start has found
 * accessibility enabled, either at once or later through polling.
 */
#include "core/capture/KeyTrigger.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "core/capture/KeyTriggerState.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/keymonitor/fake/FakeKeyMonitor.h"
#include "platform/keymonitor/KeyCodes.h"

namespace dravin {
namespace {

constexpr quint32 kCtrl = Modifier::Ctrl;
constexpr quint16 kC = KeyCodes::keyC;
constexpr quint16 kL = 37;
constexpr quint16 kX = 7;

// The defaults make a bare {300} an ordinary Ctrl+C at 300 ms, so a case spells out only what
// differs from that.
struct Press {
  quint32 atMs;
  quint16 key = kC;
  quint32 modifiers = kCtrl;
  bool repeat = false;
};

const Shortcut kSuperAltL{kL, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};

class KeyTriggerTest : public ::testing::Test {
 protected:
  // Presses the sequence, starting near the wrap of the server's clock so
  // that differences across it are exercised too; the fires it caused.
  std::vector<KeyTrigger::Fire> play(const std::vector<Press>& presses, quint32 base = 0xfffffe00u) {
    // Declared before the trigger so that it is destroyed after it, because the trigger's callback
    // holds a reference to this vector.
    std::vector<KeyTrigger::Fire> fires;
    KeyTrigger trigger(monitor, accessibility, clipboard, state,
                       [&](const KeyTrigger::Fire& f) { fires.push_back(f); });
    trigger.start({});
    // The sum may wrap: with the default base, 512 ms before the end of the clock, a press at 600
    // ms carries the time 88.
    for (const Press& p : presses) monitor.press(KeyEvent{p.key, p.modifiers, p.repeat, base + p.atMs});
    return fires;
  }

  FakeKeyMonitor monitor;
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  KeyTriggerState state{true, Shortcut::standard()};
};

TEST_F(KeyTriggerTest, DoubleCopySequences) {
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::vector<quint32> firesWithPairStart;  // ms of each fire's first press
  };
  // The gap must be strictly under 500 ms, and the default's modifiers must match exactly, so even
  // Caps Lock breaks a pair. A press that comes too late is kept as a new first press: with 0, 600
  // and 900, the press at 600 fails to complete the first pair but starts the one that fires at
  // 900. Auto-repeat events are skipped without touching the pair.
  const Case cases[] = {
      {"0.3 s apart fires", {{0}, {300}}, {0}},
      {"just under 0.5 s fires", {{0}, {499}}, {0}},
      {"exactly 0.5 s does not", {{0}, {500}}, {}},
      {"the late press starts a new pair", {{0}, {600}, {900}}, {600}},
      {"three presses fire once", {{0}, {100}, {200}}, {0}},
      {"a fourth fires again", {{0}, {100}, {200}, {300}}, {0, 200}},
      {"another key between resets", {{0}, {100, kX, 0}, {200}}, {}},
      {"Shift+Ctrl+C resets", {{0}, {100, kC, kCtrl | Modifier::Shift}, {200}}, {}},
      {"Alt+Ctrl+C resets", {{0}, {100, kC, kCtrl | Modifier::Alt}, {200}}, {}},
      {"C without Ctrl resets", {{0}, {100, kC, 0}, {200}}, {}},
      {"auto-repeat neither fires nor resets", {{0}, {100, kC, kCtrl, true}, {150, kC, kCtrl, true}, {300}}, {0}},
      {"Caps Lock blocks the default", {{0, kC, kCtrl | Modifier::CapsLock}, {100, kC, kCtrl | Modifier::CapsLock}}, {}},
      {"a Caps Lock press resets the pair", {{0}, {100, kC, kCtrl | Modifier::CapsLock}, {200}}, {}},
      {"a keypad key's flag blocks", {{0, kC, kCtrl | Modifier::NumericPad}, {100, kC, kCtrl | Modifier::NumericPad}}, {}},
  };
  for (const Case& c : cases) {
    const auto fires = play(c.presses);
    ASSERT_EQ(fires.size(), c.firesWithPairStart.size()) << c.name;
    for (size_t i = 0; i < fires.size(); ++i) {
      EXPECT_TRUE(fires[i].copied) << c.name;
      // The expected time is added in 32 bits as well, so it wraps just as the pressed one did.
      EXPECT_EQ(fires[i].pairStart, 0xfffffe00u + c.firesWithPairStart[i]) << c.name;
    }
  }
}

TEST_F(KeyTriggerTest, CustomShortcutSequences) {
  state.setShortcut(kSuperAltL);
  const quint32 held = Modifier::Super | Modifier::Alt;
  struct Case {
    const char* name;
    std::vector<Press> presses;
    size_t fires;
  };
  // Unlike the default, a custom shortcut ignores the Caps Lock and function key flags. A missing
  // or extra held modifier, such as Shift, still stops it. Its fires are not marked as copied,
  // because the press itself put nothing on the clipboard.
  const Case cases[] = {
      {"one press fires", {{0, kL, held}}, 1},
      {"Caps Lock does not matter", {{0, kL, held | Modifier::CapsLock}}, 1},
      {"a function key flag does not matter", {{0, kL, held | Modifier::Function}}, 1},
      {"an extra Shift does not fire", {{0, kL, held | Modifier::Shift}}, 0},
      {"a missing modifier does not fire", {{0, kL, Modifier::Super}}, 0},
      {"Ctrl+C twice does not fire", {{0}, {100}}, 0},
      {"auto-repeat does not fire again", {{0, kL, held}, {30, kL, held, true}}, 1},
  };
  for (const Case& c : cases) {
    const auto fires = play(c.presses);
    ASSERT_EQ(fires.size(), c.fires) << c.name;
    for (const auto& f : fires) EXPECT_FALSE(f.copied) << c.name;
  }
}

// Only a shortcut equal to the default in all its fields gets the two-press rule. Here twice is
// still true, but the changed display makes the shortcut a custom one, so a single press fires.
TEST_F(KeyTriggerTest, AStoredDoubleShortcutOtherThanTheDefaultFiresOnOnePress) {
  Shortcut almost = Shortcut::standard();
  almost.display = QStringLiteral("Ctrl+C");
  state.setShortcut(almost);
  EXPECT_EQ(play({{0}}).size(), 1u);
}

// Presses during a pause neither complete nor reset the pair. The press at 1000 is therefore still
// waiting when the one at 1200 arrives, 200 ms later, and the fire carries 1000 as its start.
TEST_F(KeyTriggerTest, PauseFreezesThePair) {
  std::vector<KeyTrigger::Fire> fires;
  KeyTrigger trigger(monitor, accessibility, clipboard, state,
                     [&](const KeyTrigger::Fire& f) { fires.push_back(f); });
  trigger.start({});
  monitor.press(KeyEvent{kC, kCtrl, false, 1000});
  state.setPaused(true);
  monitor.press(KeyEvent{kC, kCtrl, false, 1100});  // would fire
  monitor.press(KeyEvent{kX, 0, false, 1150});      // would reset
  EXPECT_TRUE(fires.empty());
  state.setPaused(false);
  monitor.press(KeyEvent{kC, kCtrl, false, 1200});
  ASSERT_EQ(fires.size(), 1u);
  EXPECT_EQ(fires[0].pairStart, 1000u);
}

// The action passed to start is meant for accessibility that arrives later, so it must not run
// when the monitor can be installed straight away.
TEST_F(KeyTriggerTest, StartingWithAccessibilityInstallsAtOnceWithoutTheAction) {
  int enabledCalls = 0;
  KeyTrigger trigger(monitor, accessibility, clipboard, state, [](const KeyTrigger::Fire&) {});
  trigger.start([&] { ++enabledCalls; });
  EXPECT_TRUE(trigger.isInstalled());
  EXPECT_FALSE(trigger.isWaitingForAccessibility());
  EXPECT_EQ(monitor.installs(), 1);
  EXPECT_EQ(enabledCalls, 0);
}

TEST_F(KeyTriggerTest, AccessibilityArrivingLaterInstallsAndRunsItsActionOnce) {
  accessibility.busEnabled = false;
  int enabledCalls = 0;
  std::vector<KeyTrigger::Fire> fires;
  KeyTrigger trigger(monitor, accessibility, clipboard, state,
                     [&](const KeyTrigger::Fire& f) { fires.push_back(f); });
  trigger.start([&] { ++enabledCalls; });
  EXPECT_FALSE(trigger.isInstalled());
  EXPECT_TRUE(trigger.isWaitingForAccessibility());
  // These two presses would be a valid pair, but no monitor is installed yet to deliver them.
  monitor.press(KeyEvent{kC, kCtrl, false, 0});
  monitor.press(KeyEvent{kC, kCtrl, false, 100});
  EXPECT_TRUE(fires.empty()) << "no monitor before trust";

  accessibility.busEnabled = true;
  // Waiting this way keeps the event loop running, which the trigger's polling needs in order to
  // notice the change.
  ASSERT_TRUE(QTest::qWaitFor([&] { return trigger.isInstalled(); }, 10000));
  EXPECT_EQ(enabledCalls, 1);
  EXPECT_FALSE(trigger.isWaitingForAccessibility()) << "the poll stops";
  EXPECT_EQ(monitor.installs(), 1);
  monitor.press(KeyEvent{kC, kCtrl, false, 5000});
  monitor.press(KeyEvent{kC, kCtrl, false, 5100});
  EXPECT_EQ(fires.size(), 1u);
}

TEST_F(KeyTriggerTest, InstallingStartsTheClipboardAndFocusWatchesOnce) {
  struct Case {
    const char* name;
    bool busEnabledAtStart;
  };
  const Case cases[] = {
      {"permitted at start: at once", true},
      {"permitted later: when permission arrives", false},
  };
  // The fakes are shared by both cases, so their start counters go back to zero before each new
  // trigger. The counts are checked again after the wait to show that installing does not start a
  // watch twice.
  for (const Case& c : cases) {
    accessibility.busEnabled = c.busEnabledAtStart;
    accessibility.starts = 0;
    clipboard.starts = 0;
    KeyTrigger trigger(monitor, accessibility, clipboard, state, [](const KeyTrigger::Fire&) {});
    trigger.start({});
    EXPECT_EQ(clipboard.starts, c.busEnabledAtStart ? 1 : 0) << c.name;
    EXPECT_EQ(accessibility.starts, c.busEnabledAtStart ? 1 : 0) << c.name;
    accessibility.busEnabled = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return trigger.isInstalled(); }, 10000)) << c.name;
    EXPECT_EQ(clipboard.starts, 1) << c.name;
    EXPECT_EQ(accessibility.starts, 1) << c.name;
  }
}

// pairStart is the time of the first press and firedAt that of the press that completed the
// shortcut, here 1000 and 1300. A custom shortcut fires on its only press, at 2000 + 40.
TEST_F(KeyTriggerTest, AFireTellsThePressThatFired) {
  const auto fires = play({{0}, {300}}, 1000);
  ASSERT_EQ(fires.size(), 1u);
  EXPECT_EQ(fires[0].pairStart, 1000u);
  EXPECT_EQ(fires[0].firedAt, 1300u);
  state.setShortcut(kSuperAltL);
  const auto custom = play({{40, kL, Modifier::Super | Modifier::Alt}}, 2000);
  ASSERT_EQ(custom.size(), 1u);
  EXPECT_EQ(custom[0].firedAt, 2040u);
}

}  // namespace
}  // namespace dravin
