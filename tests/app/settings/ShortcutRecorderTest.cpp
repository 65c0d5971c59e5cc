/*
 * Records shortcuts in the settings window's recorder row and follows them into the trigger state,
 * the stored defaults and a live key trigger. A recording pauses the trigger through the shared
 * state; an accepted combination, Escape, Cancel or hiding the window ends it and lifts the pause.
 * Fakes stand for the key monitor, accessibility and clipboard, so presses can be sent to the
 * trigger apart from those sent to the widgets. A last test covers handing a shortcut to the
 * desktop's own keyboard settings.
 */
#include "app/settings/ShortcutRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "app/settings/SettingsWindow.h"
#include "app/settings/ShortcutRecorderModel.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/defaults/Defaults.h"
#include "platform/keymonitor/fake/FakeKeyMonitor.h"
#include "platform/keymonitor/KeyEvent.h"
#include "platform/autostart/fake/FakeAutostart.h"
#include "support/Services.h"

namespace dravin {
namespace {

// The entry exists just for a shortcut of the learner's own: choosing the default again removes
// it.
const QString kKey = QStringLiteral("dravin.shortcut");

class ShortcutRecorderTest : public ::testing::Test {
 protected:

  // The row in the settings window, shown offscreen.
  SettingsWindow& window() {
    if (!window_) {
      window_ = std::make_unique<SettingsWindow>(SettingsWindow::Parts{state, defaults, services.analytics, login});
      window_->show();
    }
    return *window_;
  }
  // The first call also builds and shows the window, so the visibility checks in the tests need no
  // setup of their own.
  ShortcutRecorder& row() { return *window().shortcutRow(); }
  void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

  test::Services services;
  // An alias into the services, which must therefore be declared before it.
  Defaults& defaults = services.defaults;
  KeyTriggerState state{true, Shortcut::standard()};
  FakeKeyMonitor monitor;
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  FakeAutostart login;
  std::unique_ptr<SettingsWindow> window_;
};

TEST_F(ShortcutRecorderTest, ShowsTheDefaultWithoutTheWayBack) {
  EXPECT_EQ(row().keyCap()->key(), QStringLiteral("Ctrl+C Ctrl+C"));
  EXPECT_TRUE(row().changeButton()->isVisible());
  // The way back to the default stays hidden while the default is in use.
  EXPECT_FALSE(row().defaultButton()->isVisible());
  EXPECT_FALSE(row().cancelButton()->isVisible());
  EXPECT_EQ(row().caption()->text(),
            QStringLiteral("Select any word, then press Ctrl+C twice. Pick a combination your other apps don't use."));
}

TEST_F(ShortcutRecorderTest, CtrlSIsRefusedInRedAndRecordingGoesOn) {
  click(row().changeButton());
  ASSERT_TRUE(row().model().recording());
  // The pause keeps the combinations tried during a recording from starting a capture.
  EXPECT_TRUE(state.paused());
  EXPECT_TRUE(row().prompt()->isVisible());
  EXPECT_EQ(row().prompt()->text(), QStringLiteral("Press a key combination…"));
  QTest::keyClick(&row(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(row().model().recording());
  EXPECT_EQ(row().caption()->text(),
            QStringLiteral("Ctrl+S already does something in most apps. Try another, like Super+Alt+L."));
  EXPECT_EQ(row().caption()->palette().color(QPalette::WindowText), Palette::red());
  // A refusal leaves the stored shortcut alone as well as the recording.
  EXPECT_FALSE(defaults.contains(kKey));
}

TEST_F(ShortcutRecorderTest, CtrlAltLIsStoredAndTakenByTheTrigger) {
  int fired = 0;
  KeyTrigger trigger(monitor, accessibility, clipboard, state, [&](const KeyTrigger::Fire& fire) {
    ++fired;
    // A one-press combination has not copied anything, unlike Ctrl+C twice, and the trigger has to
    // report that.
    EXPECT_FALSE(fire.copied);
  });
  // Started before the recording, so the same running trigger must pick up the new shortcut from
  // the state without a restart.
  trigger.start({});
  ASSERT_TRUE(monitor.isInstalled());

  click(row().changeButton());
  // A key press meant for another widget of the application still goes to the recorder.
  auto* field = new QLineEdit(&window());
  field->show();
  // Two things are checked with this press: the recorder gets it although the field was its
  // target, and the field stays empty.
  QTest::keyClick(field, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(field->text().isEmpty()) << "the press reached no control";

  EXPECT_FALSE(row().model().recording());
  EXPECT_FALSE(state.paused());
  // The third value says whether the combination is pressed twice. It is false for this recorded
  // one, and the text lists Alt before Ctrl whatever the order of the flags.
  const Shortcut expected{37, Modifier::Ctrl | Modifier::Alt, false, QStringLiteral("Alt+Ctrl+L")};
  EXPECT_EQ(state.shortcut(), expected);
  ASSERT_TRUE(defaults.bytes(kKey).has_value());
  // Reading the stored bytes back must give an equal shortcut, so nothing is lost on the way
  // through JSON.
  EXPECT_EQ(Shortcut::fromJson(*defaults.bytes(kKey)), expected);
  EXPECT_EQ(row().keyCap()->key(), QStringLiteral("Alt+Ctrl+L"));
  EXPECT_TRUE(row().defaultButton()->isVisible());
  EXPECT_EQ(services.events.names(), QStringList{QStringLiteral("mac_shortcut_changed")});

  // Caps Lock is added to the modifiers to show that it does not spoil the match.
  monitor.press(KeyEvent{37, Modifier::Ctrl | Modifier::Alt | Modifier::CapsLock, false, 100});
  EXPECT_EQ(fired, 1);
  // These two presses make up the old default, so the count must stay at 1.
  monitor.press(KeyEvent{8, Modifier::Ctrl, false, 200});
  monitor.press(KeyEvent{8, Modifier::Ctrl, false, 300});
  EXPECT_EQ(fired, 1) << "Ctrl+C twice is no longer the shortcut";

  click(row().defaultButton());
  // Going back deletes the entry and does not store a copy of the default.
  EXPECT_FALSE(defaults.contains(kKey));
  EXPECT_EQ(state.shortcut(), Shortcut::standard());
  EXPECT_FALSE(row().defaultButton()->isVisible());
}

TEST_F(ShortcutRecorderTest, WhileRecordingNoPressFiresACapture) {
  int fired = 0;
  KeyTrigger trigger(monitor, accessibility, clipboard, state, [&](const KeyTrigger::Fire&) { ++fired; });
  trigger.start({});
  click(row().changeButton());
  // The standard shortcut is in force here, so this pair would fire if the recording had not
  // paused the trigger.
  monitor.press(KeyEvent{8, Modifier::Ctrl, false, 100});
  monitor.press(KeyEvent{8, Modifier::Ctrl, false, 200});
  EXPECT_EQ(fired, 0);
}

TEST_F(ShortcutRecorderTest, HidingTheRowEndsRecordingAndUnpausesTheTrigger) {
  click(row().changeButton());
  ASSERT_TRUE(state.paused());
  // If hiding left the recording open, the trigger would stay paused with no row on screen to end
  // it.
  window().hide();
  EXPECT_FALSE(row().model().recording());
  EXPECT_FALSE(state.paused());
}

TEST_F(ShortcutRecorderTest, EscapeEndsRecordingWithoutAChange) {
  click(row().changeButton());
  // Shift does not count as one of the required modifiers, so Shift+A is refused and the recording
  // is still open for Escape.
  QTest::keyClick(&row(), Qt::Key_A, Qt::ShiftModifier);
  EXPECT_EQ(row().caption()->text(), QStringLiteral("Use at least one of Ctrl Alt Super with a key."));
  QTest::keyClick(&row(), Qt::Key_Escape);
  EXPECT_FALSE(row().model().recording());
  EXPECT_FALSE(state.paused());
  EXPECT_EQ(state.shortcut(), Shortcut::standard());
  EXPECT_FALSE(defaults.contains(kKey));
  EXPECT_EQ(row().caption()->text(), QStringLiteral("Use at least one of Ctrl Alt Super with a key."))
      << "the refusal stays until the next recording";
  // The next recording clears the old refusal from the caption.
  click(row().changeButton());
  EXPECT_NE(row().caption()->text(), QStringLiteral("Use at least one of Ctrl Alt Super with a key."));
}

TEST_F(ShortcutRecorderTest, CancelEndsRecording) {
  click(row().changeButton());
  click(row().cancelButton());
  EXPECT_FALSE(row().model().recording());
  EXPECT_FALSE(state.paused());
  // The row is back in its resting form, ready for another recording.
  EXPECT_TRUE(row().changeButton()->isVisible());
}

}  // namespace
}  // namespace dravin

namespace dravin {
namespace {

// Where the desktop watches the keys itself (GNOME), a shortcut of the
// learner's own reaches the keyboard settings only through the button.
TEST(SettingsWindowDesktopShortcut, AddsTheShortcutOnlyWhenAsked) {
  // The two callbacks share one list that stands for the desktop's settings: add appends the
  // display text and isAdded looks it up. That makes the button's visibility follow from what was
  // added before.
  test::Services services;
  KeyTriggerState state{true, Shortcut::standard()};
  QStringList added;
  FakeAutostart login;
  SettingsWindow window(SettingsWindow::Parts{
      .triggerState = state,
      .defaults = services.defaults,
      .analytics = services.analytics,
      .autostart = login,
      .desktop = SettingsWindow::DesktopShortcut{
          .isAdded = [&](const Shortcut& s) { return added.contains(s.display); },
          .add =
              [&](const Shortcut& s) {
                added << s.display;
                // True reports that the desktop took the shortcut.
                return true;
              },
      }});
  window.show();
  EXPECT_FALSE(window.addToDesktop()->isVisible()) << "Ctrl+C twice is never handed to the desktop";

  // Starts as a copy of the standard shortcut and turns off the double press, which is what makes
  // it fit for the desktop.
  Shortcut custom = Shortcut::standard();
  custom.keyCode = 37;
  custom.modifiers = 1572864;
  custom.twice = false;
  custom.display = QStringLiteral("Super+Alt+L");
  // Set through the shared state and not through the recorder, so the open window must notice the
  // change by itself.
  state.setShortcut(custom);
  EXPECT_TRUE(window.addToDesktop()->isVisible());
  EXPECT_TRUE(added.isEmpty()) << "nothing is added without the learner's word";

  QTest::mouseClick(window.addToDesktop(), Qt::LeftButton, {}, window.addToDesktop()->rect().center());
  EXPECT_EQ(added, QStringList{QStringLiteral("Super+Alt+L")});
  // The shortcut now counts as added, so the offer goes away and the note tells where it went.
  EXPECT_FALSE(window.addToDesktop()->isVisible());
  EXPECT_TRUE(window.desktopNote()->text().contains(QStringLiteral("keyboard settings")));
}

}  // namespace
}  // namespace dravin
