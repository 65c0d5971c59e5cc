#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "support/DesktopTarget.h"
#include "support/StatusNotifierWatcher.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using test::StatusNotifierWatcher;
using test::waitUntil;

// `dravin` in a home of its own: its own notebook, defaults, autostart
// folder and one-instance socket, on this test's display and bus.
class Dravin {
 public:
  explicit Dravin(const test::TempDir& home) {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("HOME"), home.path());
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), home.path(QStringLiteral("data")));
    env_.insert(QStringLiteral("XDG_CACHE_HOME"), home.path(QStringLiteral("cache")));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path(QStringLiteral("runtime")));
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env_.insert(QStringLiteral("DravinBackendURL"), QString());  // no sign-in wall
    QDir().mkpath(home.path(QStringLiteral("runtime")));
    QFile::setPermissions(home.path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void start(QProcess& process) const {
    process.setProcessEnvironment(env_);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(DRAVIN_EXECUTABLE), {});
  }

 private:
  QProcessEnvironment env_;
};

void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

// Windows titled "Dravin" mapped on the display.
int visibleWindows() {
  const QByteArray found = test::runTool(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^Dravin$")});
  return static_cast<int>(found.trimmed().isEmpty() ? 0 : found.trimmed().split('\n').size());
}

void writeDefaults(const test::TempDir& home, const QByteArray& json) {
  QDir().mkpath(home.path(QStringLiteral("config/Dravin")));
  QFile file(home.path(QStringLiteral("config/Dravin/defaults.json")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(json);
}

TEST(DesktopShell, TheTrayItemIsRegisteredWithItsGlyphAndTooltip) {
  StatusNotifierWatcher host;
  ASSERT_TRUE(host.isRegistered());
  test::TempDir home;
  QProcess dravin;
  Dravin(home).start(dravin);
  ASSERT_TRUE(waitUntil([&] { return !host.registeredItems().isEmpty(); })) << "no tray item registered";
  const StatusNotifierWatcher::Item item = StatusNotifierWatcher::read(host.registeredItems().first());
  EXPECT_EQ(item.toolTip, QStringLiteral("Dravin"));
  EXPECT_GE(item.iconSizes, 1);
  ASSERT_FALSE(item.icon.isNull());
  int inked = 0;
  for (int y = 0; y < item.icon.height(); ++y) {
    for (int x = 0; x < item.icon.width(); ++x) inked += qAlpha(item.icon.pixel(x, y)) > 0 ? 1 : 0;
  }
  EXPECT_GT(inked, item.icon.width()) << "the glyph is drawn";
  EXPECT_EQ(dravin.state(), QProcess::Running);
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
  // Launched before, trusted, no sign-in: it starts in the tray alone.
  writeDefaults(home, R"({"dravin.mac.launchedBefore":{"type":"boolean","value":true}})");
  QProcess first;
  Dravin(home).start(first);
  ASSERT_TRUE(waitUntil([&] { return !host.registeredItems().isEmpty(); }));
  EXPECT_EQ(visibleWindows(), 0) << "tray only";

  QProcess second;
  Dravin(home).start(second);
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(waitUntil([] { return visibleWindows() == 1; })) << "the first one's main window opened";
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  EXPECT_TRUE(first.waitForFinished(30000));
  EXPECT_EQ(first.exitCode(), 0);
  stop(first);
  test::setAccessibilityBus(false);
}

TEST(DesktopShell, WithoutATrayTheWindowOpensAndClosingItEndsTheProcess) {
  test::TempDir home;
  writeDefaults(home, R"({"dravin.mac.launchedBefore":{"type":"boolean","value":true}})");
  QProcess dravin;
  Dravin(home).start(dravin);
  ASSERT_TRUE(waitUntil([] { return visibleWindows() == 1; })) << "never invisible";
  test::runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), QStringLiteral("^Dravin$"),
                                            QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                            QStringLiteral("key"), QStringLiteral("ctrl+w")});
  // The window is gone before xdotool lets go of the keys: let go of them
  // here, so that no later test types with Ctrl held or a repeating "w".
  test::runTool(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl+w")});
  // (waitForFinished answers false for a process that has already ended.)
  EXPECT_TRUE(dravin.state() == QProcess::NotRunning || dravin.waitForFinished(30000))
      << "no window and no tray: the process ends";
  EXPECT_EQ(dravin.exitCode(), 0);
  stop(dravin);
}

}  // namespace
}  // namespace dravin
