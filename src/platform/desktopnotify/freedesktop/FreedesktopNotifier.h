#pragma once

#include <QDBusConnection>

#include "platform/desktopnotify/DesktopNotifier.h"

namespace dravin {

// org.freedesktop.Notifications on the session bus: every desktop's
// notification service (GNOME Shell, Plasma, the XFCE and MATE daemons).
class FreedesktopNotifier : public DesktopNotifier {
 public:
  explicit FreedesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());
  bool notify(const QString& title, const QString& body) override;

 private:
  QDBusConnection bus_;
};

}  // namespace dravin
