/*
 * Follows the desktop's colour scheme over D-Bus without blocking. The constructor subscribes to
 * the portal's change signal and then asks for the present value; reply and signal both end in
 * take(), which stores the scheme and emits changed() only if it differs. Without a bus connection
 * neither is set up.
 */
#include "platform/colorscheme/portal/PortalColorScheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace dravin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// A portal started on demand answers within a second or two; past this the
// tray keeps the desktop's palette.
constexpr int kReadLimitMs = 5'000;

// `Read` wraps the value in a second variant; a value may come wrapped
// once or twice.
QVariant unwrapped(QVariant value) {
  // The bound ends the loop on odd input; a value wrapped deeper than four times fails the number
  // conversion in take().
  for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
    value = value.value<QDBusVariant>().variant();
  return value;
}

}  // namespace

PortalColorScheme::PortalColorScheme(QDBusConnection bus, QObject* parent)
    : ColorSchemeSource(parent), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  // Subscribing before reading leaves no gap in which a change could be missed.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
               SLOT(settingChanged(QDBusMessage)));
  QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  read << kGroup << kKey;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(read, kReadLimitMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
    answered->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *answered;
    // A signal that overtook the reply carries the newer value, so the reply is dropped.
    if (changedSinceRead_ || reply.isError()) return;
    take(reply.argumentAt<0>().variant());
  });
}

void PortalColorScheme::settingChanged(const QDBusMessage& signal) {
  const QList<QVariant> arguments = signal.arguments();
  // The signal reports changes of other settings too.
  if (arguments.size() != 3 || arguments[0].toString() != kGroup || arguments[1].toString() != kKey) return;
  changedSinceRead_ = true;
  take(arguments[2]);
}

void PortalColorScheme::take(const QVariant& value) {
  const QVariant plain = unwrapped(value);
  bool ok = false;
  const uint number = plain.toUInt(&ok);
  std::optional<ColorScheme> scheme;
  // Something that is not a number leaves the scheme unknown, which differs from no preference: 2
  // gives PreferLight, 7 gives NoPreference, the text "dark" gives none.
  if (ok) {
    switch (number) {
      case 1: scheme = ColorScheme::PreferDark; break;
      case 2: scheme = ColorScheme::PreferLight; break;
      // 0, and any value a later portal adds: no preference.
      default: scheme = ColorScheme::NoPreference; break;
    }
  }
  if (scheme == scheme_) return;
  scheme_ = scheme;
  emit changed();
}

}  // namespace dravin
