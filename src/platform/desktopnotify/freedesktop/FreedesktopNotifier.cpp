#include "platform/desktopnotify/freedesktop/FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace dravin {

namespace {
// A service that is there answers at once; one that is starting may not.
constexpr int kCallLimitMs = 5'000;
}  // namespace

FreedesktopNotifier::FreedesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

bool FreedesktopNotifier::notify(const QString& title, const QString& body) {
  if (!bus_.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("dravin"));
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the server's)
  call << QStringLiteral("Dravin") << quint32(0) << QStringLiteral("dravin") << title << body << QStringList()
       << hints << qint32(-1);
  const QDBusReply<quint32> reply = bus_.call(call, QDBus::Block, kCallLimitMs);
  return reply.isValid();
}

}  // namespace dravin
