#pragma once

#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "platform/keymonitor/KeyMonitor.h"
#include "platform/keymonitor/ShortcutBinding.h"

namespace dravin {

// The capture shortcut as a global shortcut of the desktop portal
// (org.freedesktop.portal.GlobalShortcuts; KDE Plasma's portal has it): the
// compositor watches the combination and tells us each time it is pressed.
// Ctrl+C itself is never bound: the portal would take it from every
// application, whose own copy would stop working.
class PortalShortcut : public QObject, public KeyMonitor, public ShortcutBinding {
  Q_OBJECT

 public:
  PortalShortcut();
  ~PortalShortcut() override;

  // Whether the session's portal has global shortcuts.
  static bool isAvailable();
  // The portal's name of a combination ("CTRL+ALT+l"); nothing for a key
  // outside the numbering.
  static std::optional<QString> trigger(const BoundKey& key);

  bool install(Handler handler) override;
  bool isInstalled() const override { return static_cast<bool>(handler_); }
  bool bind(const BoundKey& key) override;
  void unbind() override;
  // Whether the portal made the session of the bound shortcut.
  bool hasSession() const { return !session_.isEmpty(); }

 signals:
  // The portal's answer to the last bind: the session was made, or it was
  // refused or failed (a portal that names global shortcuts may still
  // have no back end that keeps them for this desktop).
  void sessionMade();
  void sessionRefused();

 private slots:
  void onResponse(uint response, const QVariantMap& results);
  void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp, const QVariantMap& options);

 private:
  void closeSession();

  Handler handler_;
  std::optional<BoundKey> bound_;
  QString requestPath_;
  QString session_;
};

}  // namespace dravin
