/*
 * Checks how the settings command is chosen from the desktop's names and the installed programs,
 * and that requestAccess() switches the accessibility bus on. For the second part the test plays
 * the bus launcher itself: it serves the status object on the session bus, so the settings write
 * and AtspiAccessibility reads the same flag over D-Bus.
 */
#include "platform/accessibilitysettings/desktop/DesktopAccessibilitySettings.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>

#include <gtest/gtest.h>

#include "platform/accessibility/atspi/AtspiAccessibility.h"

namespace dravin {
namespace {

using Command = DesktopAccessibilitySettings::Command;

TEST(DesktopAccessibilitySettings, TheSettingsPageComesFromTheTableOfTheSessionsDesktop) {
  const QStringList installed{QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings5"),
                              QStringLiteral("xfce4-accessibility-settings")};
  // Plays the search for a program: a full path when it is installed, an empty string when it is
  // not. With "systemsettings5" listed and no other KDE program, the KDE case must pass over a
  // missing candidate.
  const auto find = [&](const QString& name) {
    return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
  };
  const struct {
    QStringList desktops;
    std::optional<Command> command;
  } cases[] = {
      {{"GNOME"}, Command{"/usr/bin/gnome-control-center", {"universal-access"}}},
      {{"ubuntu", "GNOME"}, Command{"/usr/bin/gnome-control-center", {"universal-access"}}},
      {{"KDE"}, Command{"/usr/bin/systemsettings5", {"kcm_access"}}},  // the first one installed
      {{"XFCE"}, Command{"/usr/bin/xfce4-accessibility-settings", {}}},
      {{"MATE"}, std::nullopt},  // its program is not installed
      {{"sway"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktops.join(':').toStdString());
    EXPECT_EQ(DesktopAccessibilitySettings::commandFor(c.desktops, find), c.command);
    // The constructor gets "none" in place of an empty list. That name has no settings page, so
    // canOpenSettings() must be false, as commandFor() gives no command for the empty list.
    DesktopAccessibilitySettings settings(c.desktops.isEmpty() ? QStringList{QStringLiteral("none")} : c.desktops, find);
    EXPECT_EQ(settings.canOpenSettings(), c.command.has_value());
  }
}

// The accessibility bus launcher's switch, as at-spi2-core serves it.
class StatusAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
  Q_PROPERTY(bool IsEnabled READ isEnabled WRITE setEnabled)
  Q_PROPERTY(bool ScreenReaderEnabled READ isEnabled)

 public:
  explicit StatusAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
  bool isEnabled() const { return enabled; }
  void setEnabled(bool on) { enabled = on; }
  // Both properties read this one flag, and the test looks at it directly to see what arrived over
  // D-Bus.
  bool enabled = false;
};

TEST(DesktopAccessibilitySettings, AskingSwitchesTheAccessibilityBusOn) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected());
  QObject launcher;
  // The launcher object owns the adaptor, and registering the launcher exports its adaptors. The
  // object is registered before the service name, so whoever sees the name also finds the object.
  auto* status = new StatusAdaptor(&launcher);
  ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/a11y/bus"), &launcher));
  ASSERT_TRUE(bus.registerService(QStringLiteral("org.a11y.Bus")));

  AccessibilityBus accessibilityBus;
  AtspiAccessibility accessibility(accessibilityBus, AtspiAccessibility::Windows::X11);
  EXPECT_FALSE(accessibility.isBusEnabled());
  DesktopAccessibilitySettings settings({QStringLiteral("none")});
  // Asked on the GUI thread, answered there too: the call must not wait for itself.
  settings.requestAccess();
  EXPECT_TRUE(status->enabled);
  EXPECT_TRUE(accessibility.isBusEnabled());
  // Gives the name up again, so that later tests in this process do not find a launcher whose
  // object is gone.
  bus.unregisterService(QStringLiteral("org.a11y.Bus"));
}

}  // namespace
}  // namespace dravin

#include "DesktopAccessibilitySettingsTest.moc"
