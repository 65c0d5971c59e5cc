#include "platform/keymonitor/portal/PortalShortcut.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusObjectPath>

#include <gtest/gtest.h>

#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/KeyEvent.h"

namespace dravin {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The desktop portal's global shortcuts as far as binding one needs them:
// the interface's version, and the sessions it is asked to make.
class ShortcutsAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
  Q_PROPERTY(uint version READ version)

 public:
  explicit ShortcutsAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
  uint version() const { return 1; }
  int sessionsAsked = 0;

 public slots:
  QDBusObjectPath CreateSession(const QVariantMap&) {
    ++sessionsAsked;
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/test/1"));
  }
};

// The portal on this test's own session bus, for as long as it lives.
class PortalOnTheBus {
 public:
  PortalOnTheBus() : shortcuts_(&root_) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    registered_ = bus.registerObject(kPortalPath, &root_, QDBusConnection::ExportAdaptors) && bus.registerService(kPortal);
  }
  ~PortalOnTheBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kPortal);
    bus.unregisterObject(kPortalPath);
  }
  bool registered() const { return registered_; }
  int sessionsAsked() const { return shortcuts_.sessionsAsked; }

 private:
  QObject root_;
  ShortcutsAdaptor shortcuts_;
  bool registered_ = false;
};

TEST(PortalShortcut, TriggersInThePortalsNotation) {
  struct Case {
    BoundKey key;
    std::optional<QString> trigger;
  };
  const Case cases[] = {
      {{37, Modifier::Super | Modifier::Alt, {}}, QStringLiteral("ALT+LOGO+l")},
      {{40, Modifier::Ctrl | Modifier::Shift, {}}, QStringLiteral("SHIFT+CTRL+k")},
      {{122, 0, {}}, QStringLiteral("F1")},
      {{KeyCodes::unmapped, Modifier::Ctrl, {}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PortalShortcut::trigger(c.key), c.trigger);
}

// With a portal that would take any combination, Ctrl+C still is not asked
// for, while another combination is.
TEST(PortalShortcut, CtrlCIsNeverBound) {
  PortalOnTheBus bus;
  ASSERT_TRUE(bus.registered());
  ASSERT_TRUE(PortalShortcut::isAvailable());
  PortalShortcut portal;
  EXPECT_FALSE(portal.bind(BoundKey{KeyCodes::keyC, Modifier::Ctrl, QStringLiteral("Ctrl+C")}));
  EXPECT_EQ(bus.sessionsAsked(), 0);
  EXPECT_TRUE(portal.bind(BoundKey{37, Modifier::Super | Modifier::Alt, QStringLiteral("Super+Alt+L")}));
  EXPECT_EQ(bus.sessionsAsked(), 1);
}

}  // namespace
}  // namespace dravin

#include "PortalShortcutTest.moc"
