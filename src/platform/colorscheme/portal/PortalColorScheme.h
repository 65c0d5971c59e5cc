#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

#include "platform/colorscheme/ColorScheme.h"

namespace dravin {

// The desktop's colour scheme from the settings portal
// (org.freedesktop.portal.Settings, "org.freedesktop.appearance"
// "color-scheme"), which GNOME, Plasma and the other portal back ends keep
// in step with their own settings. Read once without blocking (the portal
// may be started on demand), then followed through its SettingChanged
// signal. Without a portal, or with one that does not know the key, the
// scheme stays unknown.
class PortalColorScheme : public ColorSchemeSource {
  Q_OBJECT

 public:
  explicit PortalColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  std::optional<ColorScheme> scheme() const override { return scheme_; }

 public slots:
  // The portal's SettingChanged signal (QtDBus reaches public slots only).
  // Its arguments: the namespace, the key and the value.
  void settingChanged(const QDBusMessage& signal);

 private:
  void take(const QVariant& value);

  QDBusConnection bus_;
  std::optional<ColorScheme> scheme_;
  // A change seen before the first read answered is newer than its answer.
  bool changedSinceRead_ = false;
};

}  // namespace dravin
