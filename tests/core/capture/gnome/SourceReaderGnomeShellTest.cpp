#include "core/capture/SourceReader.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/instance/CaptureChannel.h"
#include "platform/keybindings/CaptureKeybinding.h"
#include "platform/keybindings/fake/FakeKeybindingSettings.h"
#include "support/DesktopTarget.h"
#include "support/Wait.h"
#include "support/WaylandSession.h"

namespace dravin {
namespace {

const QString kSentence = QStringLiteral("The quick brown fox jumps over the lazy dog.");
const QString kParagraph = QStringLiteral("Reading builds vocabulary. ") + kSentence + QStringLiteral(" Then it rests.");
const QString kText = QStringLiteral("A first line.\n") + kParagraph + QStringLiteral("\nA last line.");
const Shortcut kSuperAltL{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};

struct Target {
  const char* name;
  std::function<std::unique_ptr<test::DesktopTarget>(const QStringList&, const QProcessEnvironment&)> start;
};

// GNOME's Wayland session: the one-press shortcut's keybinding runs
// `dravin --capture=...`, which hands the capture to the running instance;
// the selection and its source come from AT-SPI alone, no clipboard is read.
// The headless shell's settings daemon is not run here: the test runs the
// keybinding's command itself.
TEST(SourceReaderGnomeShell, TheKeybindingsCommandCapturesTheWordWithItsSource) {
  QString why;
  auto shell = test::GnomeShellSession::start(&why);
  if (!shell) GTEST_SKIP() << "no headless gnome-shell on this machine: " << why.toStdString();
  ASSERT_TRUE(test::setAccessibilityBus(true));

  CaptureChannel channel;
  AccessibilityBus bus;
  AtspiAccessibility accessibility{bus, AtspiAccessibility::Windows::Wayland};
  // Nothing may come from a clipboard here: an empty one that counts its use.
  FakeClipboard clipboard;
  SourceReader reader{accessibility, clipboard};
  KeyTriggerState state{true, kSuperAltL};
  std::vector<KeyTrigger::Fire> fires;
  KeyTrigger trigger(channel, accessibility, clipboard, state, [&](const KeyTrigger::Fire& f) { fires.push_back(f); });
  trigger.start({});
  ASSERT_TRUE(trigger.isInstalled());

  FakeKeybindingSettings settings;
  CaptureKeybinding keybinding(settings, QStringLiteral(DRAVIN_BINARY_DIR "/src/app/dravin"));
  const BoundKey key{kSuperAltL.keyCode, static_cast<quint32>(kSuperAltL.modifiers), kSuperAltL.display};
  ASSERT_TRUE(keybinding.add(key));
  const QStringList command = QProcess::splitCommand(settings.entries.value(CaptureKeybinding::path()).command);

  const Target targets[] = {
      {"Qt", [](const QStringList& a, const QProcessEnvironment& e) { return test::DesktopTarget::qtWayland(a, e); }},
      {"GTK", [](const QStringList& a, const QProcessEnvironment& e) { return test::DesktopTarget::gtkWayland(a, e); }},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    fires.clear();
    const QString name = QStringLiteral("Gnome%1").arg(QLatin1String(t.name));
    const QString title = QStringLiteral("Chapter four of the %1 book").arg(QLatin1String(t.name));
    QStringList args{QStringLiteral("--title"), title, QStringLiteral("--text"), kText, QStringLiteral("--select"),
                     QStringLiteral("brown"), QStringLiteral("--name"), name};
    if (QByteArrayView(t.name) == "GTK") args << QStringLiteral("--no-primary");
    auto target = t.start(args, shell->clientEnvironment());
    ASSERT_TRUE(target && target->waitStarted());
    ASSERT_TRUE(test::waitUntil([&] {
      const auto app = accessibility.frontmost();
      return app && app->pid == target->pid() && accessibility.focusedElement(*app) != nullptr;
    }));

    // What gnome-settings-daemon runs when the learner presses the keybinding.
    QProcess capture;
    capture.setProcessEnvironment(shell->clientEnvironment());
    capture.start(command.first(), command.mid(1));
    ASSERT_TRUE(test::waitUntil([&] { return capture.state() == QProcess::NotRunning; }));
    EXPECT_EQ(capture.exitCode(), 0) << capture.readAllStandardError().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !fires.empty(); }));
    EXPECT_FALSE(fires[0].copied);

    const auto selection = test::waitFor(reader.read(!fires[0].copied, std::nullopt, fires[0].pairStart));
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->text, QStringLiteral("brown"));
    EXPECT_EQ(selection->source.app, name);
    EXPECT_TRUE(selection->source.windowTitle.value_or(QString()).startsWith(title));
    EXPECT_EQ(selection->sentence, kSentence);
    EXPECT_EQ(selection->paragraph, kParagraph);
    EXPECT_EQ(clipboard.copiesSent, 0);
  }

  // The learner clears the shortcut: our keybinding goes, and the command
  // no longer has anyone to reach once we stop listening.
  keybinding.unbind();
  EXPECT_FALSE(settings.list.contains(CaptureKeybinding::path()));
}

}  // namespace
}  // namespace dravin
