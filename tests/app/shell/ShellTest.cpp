/*
 * Launches the whole shell over fakes and checks when the main window opens, which gate it shows,
 * the order of the launch steps and what happens afterwards. Each ShellScene has its own services
 * and journal, so two scenes in one test stand for two separate installations. Defaults, switches
 * and the accessibility state have to be set before launch(), which makes the windows, trigger,
 * tray and shell and starts them. Work left to the event loop is seen only after the test turns
 * it.
 */
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/shell/LibraryView.h"
#include "app/settings/SettingsWindow.h"
#include "app/shell/ShellWindow.h"
#include "core/notebook/Word.h"
#include "platform/keymonitor/KeyCodes.h"
#include "app/shell/ShellFixture.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {
namespace {

using test::settle;
using test::ShellScene;

// Before the launch finishes.

TEST(StartModeOfALaunch, TheFirstLaunchOpensTheWindowAndIsRememberedAsLaunched) {
  // The tray is available here, so the missing launchedBefore mark is what opens the window, not
  // the lack of a tray.
  ShellScene shell(true);
  Windows& app = shell.launch();
  EXPECT_TRUE(shell.shell->opensWindowAtLaunch());
  EXPECT_TRUE(shell.services.defaults.stored(DefaultsKeys::launchedBefore).value_or(false));
  ASSERT_NE(app.libraryWindow(), nullptr);
  EXPECT_TRUE(app.libraryWindow()->isVisible());
}

TEST(StartModeOfALaunch, ALaterLaunchWithAccessibilityAndNoSignInStaysInTheTray) {
  ShellScene shell(true);
  shell.services.defaults.set(DefaultsKeys::launchedBefore, true);
  Windows& app = shell.launch();
  EXPECT_FALSE(shell.shell->opensWindowAtLaunch());
  // The window is not just hidden: none has been made, so code running after such a launch has to
  // expect a null libraryWindow().
  EXPECT_EQ(app.libraryWindow(), nullptr);
}

TEST(StartModeOfALaunch, WithoutATrayTheWindowOpensWhateverTheRest) {
  ShellScene shell(false);
  shell.services.defaults.set(DefaultsKeys::launchedBefore, true);
  Windows& app = shell.launch();
  EXPECT_TRUE(shell.shell->opensWindowAtLaunch());
  EXPECT_TRUE(app.libraryWindow()->isVisible());
}

TEST(StartModeOfALaunch, SignInNeededOpensTheWindowAndShowsTheWall) {
  ShellScene shell(true);
  shell.services.defaults.set(DefaultsKeys::launchedBefore, true);
  shell.services.defaults.set(DefaultsKeys::signInSwitch, true);
  Windows& app = shell.launch();
  EXPECT_TRUE(shell.shell->opensWindowAtLaunch());
  // The fixture has already chosen a capture language, so the wall is not competing with the
  // language gate.
  EXPECT_EQ(app.libraryView()->gate(), LibraryView::Gate::SignIn);
}

// The launch.

TEST(Launch, RunsItsStepsInOrder) {
  ShellScene shell;
  shell.launch();
  // The scene has no tray, so the window opens at launch, and the last entry shows that it was
  // already visible when the hooks ran.
  EXPECT_EQ(shell.journal, (QStringList{"autostart", "sync", "bubble start", "developer hooks, main window open"}));
  // The practice-due signal once the window is shown, on the event loop.
  EXPECT_EQ(shell.due.refreshes, 0);
  QCoreApplication::processEvents();
  EXPECT_GE(shell.due.refreshes, 1);
  // Skips the four launch entries, so the refresh has to come after all of them.
  EXPECT_TRUE(shell.journal.mid(4).contains(QStringLiteral("refresh")));
  EXPECT_EQ(shell.keyMonitor.installs(), 1) << "the accessibility bus on: the key monitor is installed at once";
  EXPECT_TRUE(shell.trigger->isInstalled());
}

TEST(Launch, TheAutostartEntryIsSwitchedOnOnceOnly) {
  ShellScene shell;
  shell.launch();
  ShellScene again;
  // This scene has its own defaults, so the mark is set by hand to stand for a launch where the
  // entry was already switched on once.
  again.services.defaults.setBoolean(QStringLiteral("dravin.loginItem.defaulted"), true);
  again.launch();
  EXPECT_EQ(shell.login.enables, 1);
  EXPECT_EQ(again.login.enables, 0) << "switched off by the learner: stays off";
}

TEST(Launch, TheKeyTriggerHandsTheCaptureToTheCaptureRoad) {
  ShellScene shell;
  shell.launch();
  // Two presses of Ctrl+C 200 ms apart count as one double copy: a single capture is recorded,
  // with its copied flag true.
  shell.keyMonitor.press(KeyEvent{KeyCodes::keyC, Modifier::Ctrl, false, 1000});
  shell.keyMonitor.press(KeyEvent{KeyCodes::keyC, Modifier::Ctrl, false, 1200});
  EXPECT_EQ(shell.captures, std::vector<bool>{true}) << "the double copy already copied";
}

TEST(Launch, AccessibilityArrivingLaterIsPublishedAndPreparesTheBrowsers) {
  ShellScene shell;
  // The fake bus and the trigger state are separate objects, so both have to say "off" before the
  // launch for the page to show the Accessibility gate.
  shell.accessibility.busEnabled = false;
  shell.triggerState.setAccessibilityEnabled(false);
  Windows& app = shell.launch();
  EXPECT_TRUE(shell.trigger->isWaitingForAccessibility());
  EXPECT_EQ(app.libraryView()->gate(), LibraryView::Gate::Accessibility);
  shell.accessibility.busEnabled = true;
  // Only the fake bus was switched on, so the state has to follow by itself while qWaitFor turns
  // the event loop, for up to 5 seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return shell.triggerState.accessibilityEnabled(); }, 5000));
  EXPECT_TRUE(shell.trigger->isInstalled());
  EXPECT_EQ(app.libraryView()->gate(), LibraryView::Gate::None) << "the page gives way at once";
}

TEST(Launch, TheReminderOpensPracticeInTheMainWindow) {
  ShellScene shell;
  Windows& app = shell.launch();
  // A word is selected first, so the test can tell that the reminder changes the section and
  // leaves the selection alone.
  app.router().setSelected(RouterSelection::lookup(QStringLiteral("casa")));
  // The launch has to have set this action; calling an empty std::function would throw.
  ASSERT_TRUE(shell.bubble.openReview);
  shell.bubble.openReview();
  EXPECT_EQ(app.router().section(), LibrarySection::of(LibrarySection::Page::Review));
  EXPECT_EQ(app.router().selected(), RouterSelection::lookup(QStringLiteral("casa")));
}

TEST(Launch, TheReminderSwitchShowsTheBubbleShortlyAfterInADeveloperBuildOnly) {
  // A release build launched first, with the switch in its defaults file:
  // its delay would end before the developer build's.
  ShellScene release(false, true, {}, false);
  release.services.defaults.set(DefaultsKeys::bubbleSwitch, true);
  release.launch();
  // Here the switch comes from the command line, while the release scene has it in its defaults,
  // so both ways of setting it are used.
  ShellScene developer(false, true, {QStringLiteral("-dravin-mac-bubble"), QStringLiteral("YES")});
  developer.launch();
  EXPECT_FALSE(developer.journal.contains(QStringLiteral("bubble show"))) << "not at once";
  EXPECT_TRUE(QTest::qWaitFor([&] { return developer.journal.contains(QStringLiteral("bubble show")); }, 10000));
  EXPECT_EQ(developer.journal.count(QStringLiteral("bubble show")), 1);
  // Gives the release scene a few more turns of the loop, so a bubble already due there would
  // reach its journal before the check.
  settle();
  EXPECT_FALSE(release.journal.contains(QStringLiteral("bubble show")));
}

TEST(Launch, LeavingTheAccountClosesEveryReader) {
  ShellScene shell;
  Windows& app = shell.launch();
  app.openReader(shell.reading(QStringLiteral("One")), false);
  app.openReader(shell.reading(QStringLiteral("Two")), false);
  shell.account.leave();
  EXPECT_EQ(app.readerCount(), 0);
  // One log is added for each reader made and stays after the reader is gone, so two logs prove
  // that the count of 0 comes from closing readers, not from never opening them.
  ASSERT_EQ(shell.models.size(), 2u);
}

}  // namespace
}  // namespace dravin
