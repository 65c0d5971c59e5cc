#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <vector>

#include "core/capture/Shortcut.h"
#include "platform/keymonitor/KeyEvent.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/defaults/Defaults.h"
#include "platform/keybindings/CaptureKeybinding.h"
#include "platform/keybindings/fake/FakeKeybindingSettings.h"
#include "support/ApiServer.h"
#include "support/DesktopTarget.h"
#include "support/DravinProcess.h"
#include "support/TempDir.h"
#include "support/WaylandSession.h"

namespace dravin {
namespace {

const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog.");
const QString kText = QStringLiteral("A first line.\nReading builds vocabulary. ") + kSentence +
                      QStringLiteral(" Then it rests.\nA last line.");
const Shortcut kSuperAltL{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};

qint64 median(std::vector<qint64> figures) {
  std::sort(figures.begin(), figures.end());
  return figures.empty() ? 0 : figures[figures.size() / 2];
}

struct Target {
  const char* name;
  std::function<std::unique_ptr<test::DesktopTarget>(const QStringList&, const QProcessEnvironment&)> start;
};

// Dravin itself as a native Wayland client of a headless gnome-shell, with
// a one-press shortcut of the learner's own and its tree on the
// accessibility bus. The session's bus starts whatever desktop portal is
// installed: xdg-desktop-portal lends GNOME another desktop's global
// shortcuts (KDE's, where installed), which cannot keep one here, so the
// shortcut is GNOME's keybinding, whose command `dravin --capture=` reaches
// the running instance. The test runs that command as GNOME's settings
// daemon does when the learner presses the keys.
TEST(CardRoadGnomeShell, TheKeybindingsCommandShowsTheCardWhileTheLoopRunsAndTheApplicationKeepsTheKeyboard) {
  QString why;
  auto shell = test::GnomeShellSession::start(&why);
  if (!shell) GTEST_SKIP() << "no headless gnome-shell on this machine: " << why.toStdString();
  ASSERT_TRUE(test::setAccessibilityBus(true));
  test::TempDir home;
  test::ApiServer api;
  {
    Defaults chosen(home.path(QStringLiteral("config/Dravin/defaults.json")));
    chosen.setText(QStringLiteral("dravin.captureLanguage"), QStringLiteral("en-US"));
    chosen.setText(QStringLiteral("dravin.definitionLanguage"), QStringLiteral("es"));
    chosen.setBytes(QStringLiteral("dravin.shortcut"), kSuperAltL.toJson());
  }
  const QString program = QStringLiteral(DRAVIN_BINARY_DIR "/src/app/dravin");
  test::DravinProcess app(home, program);
  app.setApiServer(api.url());
  test::runOnWayland(app, shell->clientEnvironment(), QStringLiteral("GNOME"));
  app.start();
  ASSERT_GE(app.waitForLog("key monitor installed"), 0) << app.log().toStdString();
  // The start's own work (the main window's first frames, the desktop
  // portal's answer) is over a few seconds later, and once the loop has run
  // a second without a hold (later on a loaded machine): from then on it is
  // idle.
  test::waitUntil([] { return false; }, 3000);
  const qsizetype idle = app.waitUntilSettled(1000);
  ASSERT_GE(idle, 0) << "the start never settled:\n" << app.log().toStdString();

  // The keybinding's command, as GNOME's settings keep it.
  FakeKeybindingSettings settings;
  CaptureKeybinding keybinding(settings, program);
  const QStringList command = QProcess::splitCommand(
      keybinding.command(BoundKey{kSuperAltL.keyCode, static_cast<quint32>(kSuperAltL.modifiers), kSuperAltL.display}));

  AccessibilityBus bus;
  AtspiAccessibility accessibility{bus, AtspiAccessibility::Windows::Wayland};
  const Target targets[] = {
      {"Qt", [](const QStringList& a, const QProcessEnvironment& e) { return test::DesktopTarget::qtWayland(a, e); }},
      {"GTK", [](const QStringList& a, const QProcessEnvironment& e) { return test::DesktopTarget::gtkWayland(a, e); }},
  };
  std::vector<qint64> latencies;
  // The loop is watched while idle and while capturing (from the trigger to
  // the card); what the card does once shown (translating) is its own.
  int watchedGap = 0;
  qsizetype idleFrom = idle;
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    const QString name = QStringLiteral("GnomeCard%1").arg(QLatin1String(t.name));
    QStringList arguments{QStringLiteral("--title"), QStringLiteral("Notes in %1").arg(QLatin1String(t.name)),
                          QStringLiteral("--text"), kText, QStringLiteral("--select"), QStringLiteral("brown"),
                          QStringLiteral("--name"), name};
    if (QByteArrayView(t.name) == "GTK") arguments << QStringLiteral("--no-primary");
    auto target = t.start(arguments, shell->clientEnvironment());
    ASSERT_TRUE(target && target->waitStarted());
    const auto inFront = [&] {
      const auto front = accessibility.frontmost();
      return front && front->pid == target->pid();
    };
    ASSERT_TRUE(test::waitUntil(inFront)) << "the new application has the keyboard";
    test::waitUntil([] { return false; }, 1000);
    // The last card's work (its translation) is done once the loop has run
    // a while without a hold: idle again.
    if (&t != &targets[0]) {
      idleFrom = app.waitUntilSettled(1500);
      ASSERT_GE(idleFrom, 0) << "the last card's work never settled:\n" << app.log().toStdString();
    } else {
      test::waitUntil([] { return false; }, 1500);
    }
    EXPECT_TRUE(inFront()) << "the application kept the keyboard";

    const qsizetype from = app.log().size();
    watchedGap = std::max(watchedGap, app.longestLoopGap(idleFrom, from));
    QProcess capture;
    capture.setProcessEnvironment(app.environment());
    QElapsedTimer sinceTrigger;
    sinceTrigger.start();
    capture.start(command.first(), command.mid(1));
    ASSERT_TRUE(test::waitUntil([&] { return capture.state() == QProcess::NotRunning; }));
    EXPECT_EQ(capture.exitCode(), 0) << capture.readAllStandardError().toStdString() << app.log().toStdString();
    const qsizetype shown = app.waitForLog("card shown", from, 10000);
    ASSERT_GE(shown, 0) << app.log().mid(from).toStdString();
    latencies.push_back(sinceTrigger.elapsed());
    watchedGap = std::max(watchedGap, app.longestLoopGap(from, shown));
    const QByteArray read = app.log().mid(from, shown - from);
    EXPECT_TRUE(read.contains("app=" + name.toUtf8() + ",")) << read.toStdString();
    EXPECT_TRUE(read.contains("sentence=yes")) << read.toStdString();
  }
  const int gap = watchedGap;
  const int overall = app.longestLoopGap(idle);
  std::cout << "figures: GNOME card " << median(latencies) << " ms after the trigger (median of " << latencies.size()
            << "), longest event-loop gap " << gap << " ms idle or capturing, " << overall << " ms in all" << std::endl;
  EXPECT_LT(gap, 100) << "the event loop was held:\n" << app.log().mid(idle).toStdString();
}

}  // namespace
}  // namespace dravin
