/*
 * Runs FreedesktopNotifier over the session bus, with the test itself owning the
 * org.freedesktop.Notifications name. The server object records what reaches its Notify slot on a
 * second thread, and the test reads that record under the shared mutex once notify has returned.
 * The name is then given up, so the second notify call meets a bus on which the test no longer
 * serves.
 */
#include "platform/desktopnotify/freedesktop/FreedesktopNotifier.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QMutex>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace dravin {
namespace {

// A notification server on the session bus, answering on a thread of its
// own (the notifier's call blocks the test's thread).
class NotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Shown {
    QString app;
    QString icon;
    QString title;
    QString body;
    QString desktopEntry;
  };

 public slots:
  // Qt matches an incoming call to this slot by its parameter types, which form the D-Bus
  // signature susssasa{sv}i. Changing one of them makes the call miss.
  uint Notify(const QString& app, uint, const QString& icon, const QString& title, const QString& body,
              const QStringList&, const QVariantMap& hints, int) {
    QMutexLocker lock(&mutex);
    shown.push_back({app, icon, title, body, hints.value(QStringLiteral("desktop-entry")).toString()});
    // The size after the push serves as the id, so ids start at 1; the notification specification
    // reserves 0.
    return static_cast<uint>(shown.size());
  }

 public:
  QMutex mutex;
  std::vector<Shown> shown;
};

TEST(FreedesktopNotifier, SendsTheNotificationToTheDesktopsServer) {
  QThread thread;
  thread.start();
  // Ends the thread on every way out of the test.
  const std::unique_ptr<QThread, void (*)(QThread*)> stop(&thread, [](QThread* t) {
    t->quit();
    t->wait(5000);
  });
  NotificationServer server;
  // Qt delivers bus calls in the thread the object lives in, so the move comes before the object
  // is registered.
  server.moveToThread(&thread);
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notifications"));
  ASSERT_TRUE(bus.isConnected());
  // The object goes up before the name, so a caller that finds the name also finds the object.
  ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                 QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));

  FreedesktopNotifier notifier;
  EXPECT_TRUE(notifier.notify(QStringLiteral("Dravin is still running"), QStringLiteral("Open it from the menu.")));
  {
    QMutexLocker lock(&server.mutex);
    ASSERT_EQ(server.shown.size(), 1u);
    EXPECT_EQ(server.shown[0].app, QStringLiteral("Dravin"));
    EXPECT_EQ(server.shown[0].icon, QStringLiteral("dravin"));
    EXPECT_EQ(server.shown[0].title, QStringLiteral("Dravin is still running"));
    EXPECT_EQ(server.shown[0].body, QStringLiteral("Open it from the menu."));
    EXPECT_EQ(server.shown[0].desktopEntry, QStringLiteral("dravin"));
  }
  bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
  bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
  QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
  // Without a server the notifier says so instead of waiting.
  EXPECT_FALSE(notifier.notify(QStringLiteral("t"), QStringLiteral("b")));
}

}  // namespace
}  // namespace dravin

#include "FreedesktopNotifierTest.moc"
