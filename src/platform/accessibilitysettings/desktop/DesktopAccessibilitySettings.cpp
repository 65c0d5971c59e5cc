#include "platform/accessibilitysettings/desktop/DesktopAccessibilitySettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

#include "platform/logging/Log.h"

namespace dravin {
namespace {

struct Entry {
  const char* desktop;  // as XDG_CURRENT_DESKTOP names it
  const char* program;
  const char* argument;  // "" for none
};

// The accessibility page of each desktop's settings.
constexpr Entry kSettingsPages[] = {
    {"GNOME", "gnome-control-center", "universal-access"},
    {"Unity", "gnome-control-center", "universal-access"},
    {"X-Cinnamon", "cinnamon-settings", "universal-access"},
    {"KDE", "systemsettings", "kcm_access"},
    {"KDE", "systemsettings5", "kcm_access"},
    {"XFCE", "xfce4-accessibility-settings", ""},
    {"MATE", "mate-at-properties", ""},
};

constexpr int kCallTimeoutMs = 3000;

}  // namespace

DesktopAccessibilitySettings::DesktopAccessibilitySettings(QStringList desktops, FindProgram find) {
  if (desktops.isEmpty()) desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
  if (!find) find = [](const QString& name) { return QStandardPaths::findExecutable(name); };
  command_ = commandFor(desktops, find);
}

std::optional<DesktopAccessibilitySettings::Command> DesktopAccessibilitySettings::commandFor(const QStringList& desktops,
                                                                                             const FindProgram& find) {
  for (const QString& desktop : desktops) {
    for (const Entry& entry : kSettingsPages) {
      if (desktop.compare(QLatin1String(entry.desktop), Qt::CaseInsensitive) != 0) continue;
      const QString program = find(QString::fromLatin1(entry.program));
      if (program.isEmpty()) continue;
      QStringList arguments;
      if (*entry.argument != '\0') arguments << QString::fromLatin1(entry.argument);
      return Command{program, arguments};
    }
  }
  return std::nullopt;
}

void DesktopAccessibilitySettings::requestAccess() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Set"));
  set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
  const QDBusMessage reply = bus.call(set, QDBus::Block, kCallTimeoutMs);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    qCWarning(lcApp, "accessibility: the desktop did not switch it on (%s)", qUtf8Printable(reply.errorName()));
  }
}

bool DesktopAccessibilitySettings::openSettings() {
  if (!command_) return false;
  if (!QProcess::startDetached(command_->program, command_->arguments)) {
    qCWarning(lcApp, "accessibility: %s did not start", qUtf8Printable(command_->program));
    return false;
  }
  return true;
}

}  // namespace dravin
