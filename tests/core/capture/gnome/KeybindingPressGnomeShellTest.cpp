#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <vector>

#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/instance/CaptureChannel.h"
#include "platform/keybindings/CaptureKeybinding.h"
#include "platform/keybindings/gnome/GnomeKeybindingSettings.h"
#include "support/DesktopTarget.h"
#include "support/WaylandSession.h"

namespace dravin {
namespace {

const Shortcut kSuperAltL{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};
constexpr const char* kMediaKeys = "/usr/libexec/gsd-media-keys";

// The whole GNOME road of a one-press shortcut: added to GNOME's settings
// with consent, pressed on the shell's keyboard, run by GNOME's settings
// daemon as `dravin --capture=...`, fired in the running instance.
TEST(KeybindingPressGnomeShell, PressingTheAddedKeybindingFiresTheCapture) {
  if (!QFile::exists(QLatin1String(kMediaKeys))) GTEST_SKIP() << "gnome-settings-daemon is not installed";
  QString why;
  auto shell = test::GnomeShellSession::start(&why);
  if (!shell) GTEST_SKIP() << "no headless gnome-shell on this machine: " << why.toStdString();

  // GNOME's settings daemon and we must share the settings: dconf, in the
  // session's own folder (never the machine's), for this process too.
  QProcessEnvironment env = shell->clientEnvironment();
  env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("dconf"));
  ASSERT_TRUE(shell->busServices().updateActivationEnvironment(
      {{QStringLiteral("XDG_CONFIG_HOME"), env.value(QStringLiteral("XDG_CONFIG_HOME"))},
       {QStringLiteral("XDG_RUNTIME_DIR"), env.value(QStringLiteral("XDG_RUNTIME_DIR"))}}));
  // This process's settings go back to what the binary's other cases use.
  const QByteArray backend = qgetenv("GSETTINGS_BACKEND");
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  const auto restore = qScopeGuard([&] {
    qputenv("GSETTINGS_BACKEND", backend);
    if (hadConfig) {
      qputenv("XDG_CONFIG_HOME", config);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  });
  qputenv("GSETTINGS_BACKEND", "dconf");
  qputenv("XDG_CONFIG_HOME", env.value(QStringLiteral("XDG_CONFIG_HOME")).toUtf8());

  CaptureChannel channel;
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  KeyTriggerState state{true, kSuperAltL};
  std::vector<KeyTrigger::Fire> fires;
  KeyTrigger trigger(channel, accessibility, clipboard, state, [&](const KeyTrigger::Fire& f) { fires.push_back(f); });
  trigger.start({});
  ASSERT_TRUE(trigger.isInstalled());

  GnomeKeybindingSettings settings;
  if (!settings.isAvailable()) GTEST_SKIP() << "GNOME's media-keys schemas are not installed";
  CaptureKeybinding keybinding(settings, QStringLiteral(DRAVIN_BINARY_DIR "/src/app/dravin"));
  const BoundKey key{kSuperAltL.keyCode, static_cast<quint32>(kSuperAltL.modifiers), kSuperAltL.display};
  ASSERT_TRUE(keybinding.add(key));

  QProcess mediaKeys;
  env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), shell->systemBusAddress());
  mediaKeys.setProcessEnvironment(env);
  mediaKeys.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  mediaKeys.start(QLatin1String(kMediaKeys), {});
  ASSERT_TRUE(mediaKeys.waitForStarted(10000));
  ASSERT_TRUE(test::waitUntil([] {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys")).value();
  }));
  // Its grabs are asked of the shell after it takes its name.
  test::waitUntil([] { return false; }, 1500);

  constexpr uint kLeftMeta = 125, kLeftAlt = 56, kL = 38;  // evdev codes
  ASSERT_TRUE(shell->press({kLeftMeta, kLeftAlt, kL}));
  const bool fired = test::waitUntil([&] { return !fires.empty(); }, 20000);
  mediaKeys.terminate();
  mediaKeys.waitForFinished(5000);
  keybinding.unbind();
  ASSERT_TRUE(fired);
  EXPECT_FALSE(fires[0].copied);
}

}  // namespace
}  // namespace dravin
