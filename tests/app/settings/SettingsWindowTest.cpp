/*
 * Drives the settings window through its pickers, switches, keys and buttons, and checks what
 * reaches the defaults, the analytics events and the autostart fake. The fixture builds one window
 * on first use and keeps it for the rest of the test, so a test can prepare the shared state
 * before that first call or change it afterwards to see the window follow. The last test builds
 * its own windows to check where they are placed.
 */
#include "app/settings/SettingsWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/settings/LanguageSettingsModel.h"
#include "app/settings/ShortcutRecorder.h"
#include "app/widgets/Form.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "core/capture/KeyTriggerState.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/autostart/fake/FakeAutostart.h"
#include "support/Services.h"

namespace dravin {
namespace {

class SettingsWindowTest : public ::testing::Test {
 protected:
  // Building is put off until the first call, which lets a test set the login state or the
  // permission that the window will find when it opens.
  SettingsWindow& window() {
    if (!window_) {
      window_ = std::make_unique<SettingsWindow>(SettingsWindow::Parts{state, services.defaults, services.analytics, login});
      window_->show();
    }
    return *window_;
  }
  // Setting the index from code does not make a combo box emit activated, which Qt keeps for the
  // user's own choice. It is emitted by hand here so that the pick counts as the learner's.
  void pick(QComboBox* picker, const QString& code) {
    picker->setCurrentIndex(picker->findData(code));
    emit picker->activated(picker->currentIndex());
  }

  test::Services services;
  KeyTriggerState state{true, Shortcut::standard()};
  FakeAutostart login;
  // Declared last, so the window is destroyed before the state, services and autostart fake it was
  // given.
  std::unique_ptr<SettingsWindow> window_;
};

TEST_F(SettingsWindowTest, ALearningLanguageChangeOpensItsAlertAndReportsTheLanguagesKeys) {
  // The cases form a chain: each starts from the language the one before it chose, so their order
  // matters. The reported keys drop a region but keep a script: "en-US" becomes "en", while
  // "zh-Hant" stays whole.
  const struct {
    const char* from;
    const char* to;
    const char* fromKey;
    const char* toKey;
  } cases[] = {
      {"en-US", "zh-Hant", "en", "zh-Hant"},
      {"zh-Hant", "fr-FR", "zh-Hant", "fr"},
      {"fr-FR", "yue-Hant", "fr", "yue-Hant"},
  };
  services.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("en-US"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    // Cleared for each case, because the list of names below is compared as a whole and must hold
    // just this change.
    services.events.events.clear();
    pick(window().learningPicker(), QString::fromLatin1(c.to));
    EXPECT_EQ(services.defaults.value(DefaultsKeys::captureLanguage), QString::fromLatin1(c.to));
    ASSERT_EQ(services.events.names(), QStringList{QStringLiteral("learning_language_changed")});
    EXPECT_EQ(services.events.events[0].second,
              (QVariantMap{{QStringLiteral("from"), QString::fromLatin1(c.fromKey)},
                           {QStringLiteral("to"), QString::fromLatin1(c.toKey)},
                           {QStringLiteral("surface"), QStringLiteral("mac")}}));
    auto* alert = qobject_cast<QMessageBox*>(window().learningAlert());
    ASSERT_NE(alert, nullptr);
    const QString name = CaptureLanguage::named(QString::fromLatin1(c.to)).shortName();
    EXPECT_EQ(alert->text(), QStringLiteral("Now learning ") + name);
    EXPECT_TRUE(alert->informativeText().startsWith(QStringLiteral("Practice and new readings now come in ") + name + "."));
    alert->reject();  // OK only dismisses
    EXPECT_EQ(window().learningAlert(), nullptr);
    EXPECT_FALSE(window().languages().switchedTo());
  }

  // The language already chosen, and any meaning language: no alert, no event.
  services.events.events.clear();
  // The last case left this language chosen, so the pick is a repeat and must stay silent.
  pick(window().learningPicker(), QStringLiteral("yue-Hant"));
  pick(window().meaningPicker(), QStringLiteral("ja"));
  EXPECT_EQ(services.defaults.value(DefaultsKeys::definitionLanguage), QStringLiteral("ja"));
  EXPECT_TRUE(services.events.events.isEmpty());
  EXPECT_EQ(window().learningAlert(), nullptr);
}

TEST_F(SettingsWindowTest, LanguagesTakenFromElsewhereShowAtOnce) {
  // The window has to exist before the defaults change; otherwise it would merely read the new
  // values while being built. No event is expected, since the learner picked nothing here.
  window();
  services.defaults.set(DefaultsKeys::captureLanguage, QStringLiteral("de-DE"));
  services.defaults.set(DefaultsKeys::definitionLanguage, QStringLiteral("pt"));
  EXPECT_EQ(window().learningPicker()->currentData().toString(), QStringLiteral("de-DE"));
  EXPECT_EQ(window().meaningPicker()->currentData().toString(), QStringLiteral("pt"));
  EXPECT_TRUE(services.events.events.isEmpty());
}

TEST_F(SettingsWindowTest, TheLoginSwitchShowsTheRealStateAndOnlyTheLearnersChangeActs) {
  // Set before the window is first built, so the switch has a real state to show.
  login.enabled = true;
  Switch* toggle = window().loginSwitch();
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(login.enables + login.disables, 0) << "showing the switch changes nothing";
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_FALSE(login.enabled);
  EXPECT_EQ(login.disables, 1);
  // From here the fake refuses to enable. The second click therefore leaves the switch on while
  // autostart stays off, and the two are checked apart.
  login.failure = QStringLiteral("read-only folder");
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_TRUE(toggle->isChecked()) << "the switch keeps the learner's position";
  EXPECT_FALSE(login.enabled);
}

TEST_F(SettingsWindowTest, TheReminderSwitchIsKeptInTheDefaults) {
  EXPECT_TRUE(window().reminderSwitch()->isChecked());
  QTest::mouseClick(window().reminderSwitch(), Qt::LeftButton);
  // The switch was on with nothing set by the test, so the click must leave an explicit false
  // behind and not just an absent value.
  EXPECT_EQ(services.defaults.stored(DefaultsKeys::reviewBubble), std::optional<bool>(false));
}

TEST_F(SettingsWindowTest, TheAccessibilityRowFollowsThePermissionLive) {
  // The row starts from a denied permission. The second change comes with the window already open,
  // and both text and color must follow without a rebuild.
  state.setAccessibilityEnabled(false);
  QLabel* row = window().accessibilityState();
  EXPECT_EQ(row->text(), QStringLiteral("Not allowed yet"));
  EXPECT_EQ(row->palette().color(QPalette::WindowText), Palette::red());
  state.setAccessibilityEnabled(true);
  EXPECT_EQ(row->text(), QStringLiteral("Allowed"));
  EXPECT_EQ(row->palette().color(QPalette::WindowText), Palette::green());
  EXPECT_EQ(window().width(), SettingsWindow::kWidth);
}

TEST_F(SettingsWindowTest, EscapeAndCtrlWCloseIt) {
  const QKeySequence keys[] = {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
  for (const QKeySequence& key : keys) {
    // The same window is shown again for the second key, which works because closing hides it and
    // does not destroy it.
    window().show();
    window().activateWindow();
    // Keys reach a window's shortcuts when it is active, so being visible is not enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 5000));
    // Created in each round after the window is up, so a count of 1 means this key closed it once.
    QSignalSpy closed(&window(), &SettingsWindow::closed);
    QTest::keySequence(window().windowHandle(), key);
    EXPECT_FALSE(window().isVisible()) << key.toString().toStdString();
    EXPECT_EQ(closed.count(), 1) << key.toString().toStdString();
  }
}

TEST_F(SettingsWindowTest, KeepsItsWidthWhileAShortcutIsRecordedAndCannotBeWidened) {
  window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window(), 5000));
  window().shortcutRow()->changeButton()->click();
  // Lets the pending layout work run, so that the sizes measured below are those of the recording
  // row.
  QApplication::processEvents();
  EXPECT_TRUE(window().shortcutRow()->cancelButton()->isVisible());
  EXPECT_EQ(window().width(), SettingsWindow::kWidth);
  // Equal minimum and maximum widths are what keep the user from resizing it sideways.
  EXPECT_EQ(window().minimumWidth(), SettingsWindow::kWidth);
  EXPECT_EQ(window().maximumWidth(), SettingsWindow::kWidth);
  // Every control of the recording row stays inside the window.
  const QRect inside = window().rect();
  for (QWidget* part : window().shortcutRow()->findChildren<QWidget*>()) {
    if (!part->isVisible()) continue;
    // A child's position is relative to its parent, so its origin is mapped into window
    // coordinates before the comparison.
    const QRect box(part->mapTo(&window(), QPoint()), part->size());
    EXPECT_TRUE(inside.contains(box)) << part->metaObject()->className();
  }
  window().shortcutRow()->cancelButton()->click();
}

TEST_F(SettingsWindowTest, OpensCentredOnTheWindowItWasOpenedFrom) {
  QWidget from;
  from.setGeometry(100, 80, 600, 500);
  from.show();
  SettingsWindow settings(SettingsWindow::Parts{state, services.defaults, services.analytics, login});
  settings.placeOver(&from);
  // One pixel of difference is allowed because a rectangle's center is a whole number: a span from
  // 100 to 699 has its middle at 399.5 and reports 399.
  EXPECT_LE(std::abs(settings.frameGeometry().center().x() - from.frameGeometry().center().x()), 1);
  // Taller than the window it came from: kept on the screen.
  EXPECT_GE(settings.frameGeometry().top(), from.screen()->availableGeometry().top());
  SettingsWindow alone(SettingsWindow::Parts{state, services.defaults, services.analytics, login});
  // With no window to open over, the primary screen's available area is the reference.
  alone.placeOver(nullptr);
  EXPECT_LE(std::abs(alone.frameGeometry().center().x() - QGuiApplication::primaryScreen()->availableGeometry().center().x()), 1);
}

}  // namespace
}  // namespace dravin
