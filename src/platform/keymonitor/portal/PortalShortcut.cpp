/*
 * Keeps one global shortcut with the desktop portal over the session bus and turns its activations
 * into key events. install listens for Activated and stores the handler; bind closes the earlier
 * session, sends CreateSession and returns before the outcome is known. The outcome reaches
 * onResponse, which stores the session path, or the call's error callback. onActivated needs both
 * the handler and bound_, so install and bind must both have been called, in either order, before
 * a press is delivered.
 */
#include "platform/keymonitor/portal/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QStringList>
#include <QUuid>

#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/KeyEvent.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kShortcutID = QStringLiteral("capture");
constexpr int kCallTimeoutMs = 5000;

// One entry of the portal's shortcut list, a(sa{sv}).
struct PortalEntry {
  QString id;
  QVariantMap options;
};

// Writing and reading must keep the same field order, id then options, since the members of a
// D-Bus structure are matched by position and not by name.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalEntry& entry) {
  argument.beginStructure();
  argument << entry.id << entry.options;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalEntry& entry) {
  argument.beginStructure();
  argument >> entry.id >> entry.options;
  argument.endStructure();
  return argument;
}

// The portal's modifier names, in the order it writes them.
struct ModifierName {
  quint32 flag;
  const char* name;
};
constexpr ModifierName kModifierNames[] = {
    {Modifier::Shift, "SHIFT"}, {Modifier::Ctrl, "CTRL"}, {Modifier::Alt, "ALT"}, {Modifier::Super, "LOGO"}};

}  // namespace

}  // namespace dravin

// Has to stand at global scope because it specialises a Qt template, so the namespace closes
// before it and opens again after it.
Q_DECLARE_METATYPE(dravin::PortalEntry)

namespace dravin {

PortalShortcut::PortalShortcut() {
  // bind puts the list into a QVariant, and Qt D-Bus can only marshal a custom type that was
  // registered first; both the entry and its list need it.
  qDBusRegisterMetaType<PortalEntry>();
  qDBusRegisterMetaType<QList<PortalEntry>>();
}

PortalShortcut::~PortalShortcut() { closeSession(); }

bool PortalShortcut::isAvailable() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(kPortal, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  // A portal without this interface answers with an error, which fails the type check below. The
  // value of Get arrives wrapped in a D-Bus variant and has to be unwrapped before toUInt.
  get << kShortcuts << QStringLiteral("version");
  const QDBusMessage reply = bus.call(get, QDBus::Block, kCallTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().value<QDBusVariant>().variant().toUInt() >= 1;
}

// Walks the modifiers in table order and puts the key last: key 37 with Super and Shift becomes
// "SHIFT+LOGO+l", and key 36 without modifiers just "Return".
std::optional<QString> PortalShortcut::trigger(const BoundKey& key) {
  const std::optional<QString> name = KeyCodes::keysymName(key.keyCode);
  if (!name) return std::nullopt;
  QStringList parts;
  for (const ModifierName& m : kModifierNames) {
    if ((key.modifiers & m.flag) != 0) parts << QLatin1String(m.name);
  }
  parts << *name;
  return parts.join(QLatin1Char('+'));
}

bool PortalShortcut::install(Handler handler) {
  // A second install keeps the first handler and avoids connecting Activated twice, which would
  // deliver each press twice.
  if (handler_) return true;
  if (!isAvailable()) return false;
  handler_ = std::move(handler);
  QDBusConnection::sessionBus().connect(kPortal, kPortalPath, kShortcuts, QStringLiteral("Activated"), this,
                                        SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  return true;
}

bool PortalShortcut::bind(const BoundKey& key) {
  // Ctrl+C itself would be taken from every application.
  if (key.keyCode == KeyCodes::keyC && key.modifiers == Modifier::Ctrl) return false;
  // These checks run before closeSession, so a bind that fails here leaves the earlier session and
  // bound_ as they were.
  const std::optional<QString> preferred = trigger(key);
  if (!preferred || !isAvailable()) return false;
  // The portal takes a session's shortcuts when the session is made: a new
  // combination is a new session.
  closeSession();
  bound_ = key;

  QDBusConnection bus = QDBusConnection::sessionBus();
  // A token of its own for each request, unique on this connection whatever
  // other requests are open.
  const QString token = QStringLiteral("dravin") + QUuid::createUuid().toString(QUuid::Id128);
  // The portal builds the request path from the caller's unique bus name, without the colon and
  // with dots as underscores: ":1.42" becomes "1_42".
  QString sender = bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  requestPath_ = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
  // Listening before asking: the answer may come before the call returns.
  bus.connect(kPortal, requestPath_, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
              SLOT(onResponse(uint, QVariantMap)));

  const QList<PortalEntry> shortcuts{
      {kShortcutID,
       {{QStringLiteral("description"), QStringLiteral("Capture the selected text")},
        {QStringLiteral("preferred_trigger"), *preferred}}}};
  QVariantMap options{{QStringLiteral("handle_token"), token},
                      {QStringLiteral("session_handle_token"), token},
                      {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}};
  QDBusMessage create = QDBusMessage::createMethodCall(kPortal, kPortalPath, kShortcuts, QStringLiteral("CreateSession"));
  create << options;
  // The answer comes later: the portal may have to start its back end.
  const QString request = requestPath_;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(create, kCallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    // A successful reply only acknowledges the request; the outcome comes through Response. The
    // failure of an older bind is ignored, as requestPath_ has moved on by then, so it can't reset
    // the newer bound_.
    if (!w->isError() || request != requestPath_) return;
    qCWarning(lcApp, "shortcut portal: %s", qUtf8Printable(w->error().message()));
    bound_.reset();
    emit sessionRefused();
  });
  qCInfo(lcApp, "shortcut portal: asked for %s", qUtf8Printable(*preferred));
  return true;
}

void PortalShortcut::unbind() {
  closeSession();
  bound_.reset();
}

void PortalShortcut::closeSession() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Dropping the Response subscription first keeps a late answer to an abandoned request from
  // setting session_.
  if (!requestPath_.isEmpty()) {
    bus.disconnect(kPortal, requestPath_, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                   this, SLOT(onResponse(uint, QVariantMap)));
    requestPath_.clear();
  }
  if (session_.isEmpty()) return;
  bus.call(QDBusMessage::createMethodCall(kPortal, session_, QStringLiteral("org.freedesktop.portal.Session"),
                                          QStringLiteral("Close")),
           QDBus::Block, kCallTimeoutMs);
  session_.clear();
}

void PortalShortcut::onResponse(uint response, const QVariantMap& results) {
  if (response != 0) {
    qCWarning(lcApp, "shortcut portal: the session was refused (%u)", response);
    emit sessionRefused();
    return;
  }
  // A text in older portals, an object path in newer ones.
  const QVariant handle = results.value(QStringLiteral("session_handle"));
  // Stored before the signal goes out, so a slot of sessionMade can already rely on hasSession().
  session_ = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
  qCInfo(lcApp, "shortcut portal: session made");
  emit sessionMade();
}

void PortalShortcut::onActivated(const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&) {
  if (!handler_ || !bound_ || id != kShortcutID) return;
  // Once a session path is known, activations of another session are dropped; until then only the
  // id is compared.
  if (!session_.isEmpty() && session.path() != session_) return;
  // The portal's timestamp is on its own clock; a custom shortcut fires on
  // the press alone, so no time of ours is needed.
  handler_(KeyEvent{bound_->keyCode, bound_->modifiers, false, 0});
}

}  // namespace dravin
