/*
 * Runs the built Dravin executable as a separate process and judges it from outside, by its tray
 * item, its mapped windows and the way it ends. Processes that must act as one installation share
 * a temporary home, which also carries the defaults written before the launch. The watcher plays
 * the desktop's tray host, so creating it or leaving it out decides whether Dravin has a tray to
 * live in. What the process does arrives late, so the tests poll with waitUntil before they
 * compare.
 */
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "support/DesktopTarget.h"
#include "support/DravinProcess.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using test::DravinProcess;
using test::StatusNotifierWatcher;
using test::waitUntil;

const QString kProgram = QStringLiteral(DRAVIN_EXECUTABLE);

// Windows titled "Dravin" mapped on the display.
int visibleWindows() { return static_cast<int>(test::visibleWindows(QStringLiteral("^Dravin$")).size()); }

// The watcher is up before the process starts, so a tray host is already there when Dravin first
// looks for one.
TEST(DesktopShell, TheTrayItemIsRegisteredWithItsGlyphAndTooltip) {
  StatusNotifierWatcher host;
  ASSERT_TRUE(host.isRegistered());
  test::TempDir home;
  DravinProcess app(home, kProgram);
  QProcess& dravin = app.process();
  app.start();
  ASSERT_TRUE(waitUntil([&] { return !host.registeredItems().isEmpty(); })) << "no tray item registered";
  const StatusNotifierWatcher::Item item = StatusNotifierWatcher::read(host.registeredItems().first());
  EXPECT_EQ(item.toolTip, QStringLiteral("Dravin"));
  EXPECT_GE(item.iconSizes, 1);
  ASSERT_FALSE(item.icon.isNull());
  // Counts the pixels that are not fully transparent. The bound is the icon's width, so a 22 by 22
  // icon needs at least 23 of them: one stray full row would not pass for a glyph.
  int inked = 0;
  for (int y = 0; y < item.icon.height(); ++y) {
    for (int x = 0; x < item.icon.width(); ++x) inked += qAlpha(item.icon.pixel(x, y)) > 0 ? 1 : 0;
  }
  EXPECT_GT(inked, item.icon.width()) << "the glyph is drawn";
  EXPECT_EQ(dravin.state(), QProcess::Running);
  // terminate() sends SIGTERM. A process that dies of the signal reports CrashExit, so NormalExit
  // with code 0 shows that Dravin handled it and shut down by itself.
  dravin.terminate();
  ASSERT_TRUE(dravin.waitForFinished(30000));
  EXPECT_EQ(dravin.exitStatus(), QProcess::NormalExit) << "SIGTERM quits through the event loop";
  EXPECT_EQ(dravin.exitCode(), 0);
}

TEST(DesktopShell, ASecondLaunchOpensTheFirstOnesWindowAndEnds) {
  ASSERT_TRUE(test::setAccessibilityBus(true));
  StatusNotifierWatcher host;
  ASSERT_TRUE(host.isRegistered());
  test::TempDir home;
  // Launched before, the accessibility bus on, no sign-in: it starts in the tray alone.
  DravinProcess firstApp(home, kProgram);
  firstApp.writeDefaults(R"({"dravin.mac.launchedBefore":{"type":"boolean","value":true}})");
  QProcess& first = firstApp.process();
  firstApp.start();
  ASSERT_TRUE(waitUntil([&] { return !host.registeredItems().isEmpty(); }));
  EXPECT_EQ(visibleWindows(), 0) << "tray only";

  // Shares the first process's home, so both launches see the same settings and notebook.
  DravinProcess secondApp(home, kProgram);
  QProcess& second = secondApp.process();
  secondApp.start();
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // The window belongs to the first process and may be mapped only after the second has ended,
  // hence the wait.
  EXPECT_TRUE(waitUntil([] { return visibleWindows() == 1; })) << "the first one's main window opened";
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  EXPECT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitCode(), 0);
  firstApp.stop();
  test::setAccessibilityBus(false);
}

// No watcher is created here, so there is no tray item to fall back on and the window has to show
// at launch.
TEST(DesktopShell, WithoutATrayClosingTheWindowKeepsDravinRunningUntilQuit) {
  test::TempDir home;
  DravinProcess app(home, kProgram);
  app.writeDefaults(R"({"dravin.mac.launchedBefore":{"type":"boolean","value":true}})");
  QProcess& dravin = app.process();
  app.start();
  ASSERT_TRUE(waitUntil([] { return visibleWindows() == 1; })) << "never invisible";
  // One xdotool call chains the search, the focus and the key, so the window found by its title is
  // the one that gets the keys.
  const auto type = [](const QString& keys) {
    test::runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--name"), QStringLiteral("^Dravin$"),
                                              QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                              QStringLiteral("key"), keys});
    // The window may be gone before xdotool lets go of the keys: let go of
    // them here, so that no later test types with Ctrl held.
    test::runTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), keys});
  };
  type(QStringLiteral("ctrl+w"));
  ASSERT_TRUE(waitUntil([] { return visibleWindows() == 0; }));
  // False is the wanted answer: the wait runs its full 1.5 seconds with the process still alive.
  EXPECT_FALSE(dravin.waitForFinished(1500)) << "the double copy goes on working without the window";
  ASSERT_EQ(dravin.state(), QProcess::Running);
  // Started again from the applications menu: the running one opens its window.
  DravinProcess again(home, kProgram);
  again.start();
  ASSERT_TRUE(again.process().waitForFinished(30000));
  EXPECT_EQ(again.process().exitCode(), 0);
  again.stop();
  ASSERT_TRUE(waitUntil([] { return visibleWindows() == 1; })) << "the window came back";
  type(QStringLiteral("ctrl+q"));
  // (waitForFinished answers false for a process that has already ended.)
  EXPECT_TRUE(dravin.state() == QProcess::NotRunning || dravin.waitForFinished(30000)) << "Ctrl+Q quits";
  EXPECT_EQ(dravin.exitCode(), 0);
  app.stop();
}

}  // namespace
}  // namespace dravin
