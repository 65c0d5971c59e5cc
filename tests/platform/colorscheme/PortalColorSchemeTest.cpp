/*
 * Runs a small stand-alone settings portal on the session bus and checks how PortalColorScheme
 * turns its answers and signals into a scheme. A test starts the portal before it creates the
 * scheme, because the first read is sent without being asked for. Replies and signals arrive
 * through the event loop, so results are waited for with qWaitFor or qWait and not read at once.
 * The last test leaves the portal out, which relies on the portal's destructor having given the
 * bus name back.
 */
#include "platform/colorscheme/portal/PortalColorScheme.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace dravin {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The settings portal, on a connection of its own: `Read` answers with the
// value wrapped twice, as the portal does; an unknown setting is an error.
class SettingsPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  explicit SettingsPortal(QVariant value) : value_(std::move(value)) {}

  // bus_ is empty when start() was never called. Otherwise the name and path are given back and
  // the named connection closed, so the next test can open "portal" and claim the same name again.
  ~SettingsPortal() override {
    if (!bus_) return;
    bus_->unregisterService(kService);
    bus_->unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
  }

  bool start() {
    // A connection name of its own gives the portal a separate link to the bus, apart from the
    // shared sessionBus().
    bus_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    if (!bus_->isConnected()) return false;
    // The object goes up before the name is claimed, so a client that sees the name owned also
    // finds the object behind it.
    if (!bus_->registerObject(kPath, this, QDBusConnection::ExportAllSlots)) {
      ADD_FAILURE() << "object: " << bus_->lastError().message().toStdString();
      return false;
    }
    // Fails also when another process already owns the name, such as a desktop's real portal on
    // the same bus.
    if (!bus_->registerService(kService)) {
      ADD_FAILURE() << "name: " << bus_->lastError().message().toStdString();
      return false;
    }
    return true;
  }

  // Tells the bus that a setting changed to `value`.
  void change(const QString& group, const QString& key, uint value) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    // Wrapped once here, but twice in Read(). value_ is left alone, so a client that answered the
    // signal with a new Read would still get the old value.
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    bus_->send(signal);
  }

  int reads = 0;

 public slots:
  // Qt D-Bus fills in the trailing QDBusMessage itself; callers send just the two strings.
  QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message) {
    ++reads;
    if (group != kGroup || key != kKey || !value_.isValid()) {
      // Tells Qt not to send the return value, so the error is the one reply to the call and the
      // empty variant below goes nowhere.
      message.setDelayedReply(true);
      bus_->send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                          QStringLiteral("Requested setting not found")));
      return {};
    }
    return QDBusVariant(QVariant::fromValue(QDBusVariant(value_)));
  }

 private:
  QVariant value_;
  // Optional because QDBusConnection has no default constructor and the connection is first made
  // in start().
  std::optional<QDBusConnection> bus_;
};

struct ReadCase {
  QVariant stored;  // invalid: the portal does not know the key
  std::optional<ColorScheme> expected;
};

class EachStoredValue : public ::testing::TestWithParam<ReadCase> {};

TEST_P(EachStoredValue, IsReadWithoutBlocking) {
  SettingsPortal portal(GetParam().stored);
  ASSERT_TRUE(portal.start());
  PortalColorScheme scheme;
  EXPECT_EQ(scheme.scheme(), std::nullopt) << "unknown until the portal answers";
  // The answer (or the error) comes through the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return portal.reads == 1; }, 5000));
  // The count shows that the request arrived, not that its reply was handled. The error case
  // leaves the scheme at nullopt, with no change to wait for, hence a fixed time.
  QTest::qWait(100);
  EXPECT_EQ(scheme.scheme(), GetParam().expected);
}

// 7 is a value without a meaning of its own and reads as no preference. A missing setting stays
// nullopt, which is kept apart from a stored 0.
INSTANTIATE_TEST_SUITE_P(Values, EachStoredValue,
                         ::testing::Values(ReadCase{QVariant(uint(0)), ColorScheme::NoPreference},
                                           ReadCase{QVariant(uint(1)), ColorScheme::PreferDark},
                                           ReadCase{QVariant(uint(2)), ColorScheme::PreferLight},
                                           ReadCase{QVariant(uint(7)), ColorScheme::NoPreference},
                                           ReadCase{QVariant(), std::nullopt}));

TEST(PortalColorScheme, FollowsTheSettingChangedSignal) {
  SettingsPortal portal(QVariant(uint(2)));
  ASSERT_TRUE(portal.start());
  PortalColorScheme scheme;
  QSignalSpy changed(&scheme, &ColorSchemeSource::changed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return scheme.scheme() == std::optional(ColorScheme::PreferLight); }, 5000));
  ASSERT_EQ(changed.size(), 1);

  portal.change(kGroup, kKey, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return scheme.scheme() == std::optional(ColorScheme::PreferDark); }, 5000));
  EXPECT_EQ(changed.size(), 2);

  // Another setting of the portal changes nothing; the same value again
  // is no change either.
  portal.change(kGroup, QStringLiteral("accent-color"), 2);
  // The right key in the wrong group: if it were accepted, its 2 would switch to PreferLight and
  // add a signal.
  portal.change(QStringLiteral("org.gnome.desktop.interface"), kKey, 2);
  portal.change(kGroup, kKey, 1);
  // Also marks the end of the batch: messages from one connection arrive in order, so once this
  // value shows, the three before it were handled. The count of 3 is the first read, the 1 and
  // this 0.
  portal.change(kGroup, kKey, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return scheme.scheme() == std::optional(ColorScheme::NoPreference); }, 5000));
  EXPECT_EQ(changed.size(), 3);
}

TEST(PortalColorScheme, WithoutAPortalStaysUnknown) {
  PortalColorScheme scheme;
  QSignalSpy changed(&scheme, &ColorSchemeSource::changed);
  // The bus answers at once that no one owns the name.
  QTest::qWait(300);
  EXPECT_EQ(scheme.scheme(), std::nullopt);
  EXPECT_EQ(changed.size(), 0);
}

}  // namespace
}  // namespace dravin

#include "PortalColorSchemeTest.moc"
