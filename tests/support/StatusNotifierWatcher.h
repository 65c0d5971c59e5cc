#pragma once

#include <QDBusMessage>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QStringList>

namespace dravin::test {

// A tray host of our own on the session bus: the StatusNotifierWatcher
// service that desktop panels provide, which tray items register with, and
// a reader of a registered item's properties. Registered for the life of
// the object; one per bus.
class StatusNotifierWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)

 public:
  StatusNotifierWatcher();
  ~StatusNotifierWatcher() override;

  // False when the service name could not be had (another host runs).
  bool isRegistered() const { return registered_; }

  QStringList registeredItems() const { return items_; }
  bool isHostRegistered() const { return true; }
  int protocolVersion() const { return 0; }

  // What a registered item shows: its tooltip's title, its title, and the
  // largest of its icon's pixmaps.
  struct Item {
    QString toolTip;
    QString title;
    QImage icon;
    int iconSizes = 0;
  };
  static Item read(const QString& item);
  // What a host does on a left click on the item's icon: Activate with the
  // screen position of the click. False when the item did not answer.
  static bool activate(const QString& item, QPoint at);

 public slots:
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message);
  void RegisterStatusNotifierHost(const QString& service);

 signals:
  void StatusNotifierItemRegistered(const QString& item);
  void StatusNotifierItemUnregistered(const QString& item);
  void StatusNotifierHostRegistered();

 private:
  QStringList items_;
  bool registered_ = false;
};

}  // namespace dravin::test
