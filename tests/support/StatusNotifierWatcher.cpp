/*
 * Stands in for a desktop's tray on the session bus: it collects the items that register and
 * queries or clicks them with blocking D-Bus calls. An item is kept as one string, its bus name
 * with an object path where one was given, and addressOf splits it again before a call. read()
 * gets one property at a time and unpacks the structures by hand, in the order of their D-Bus
 * signature. Registrations arrive as slot calls, so the event loop must run for them to be seen.
 */
#include "support/StatusNotifierWatcher.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QtEndian>

namespace dravin::test {
namespace {

const QString kService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// A registered item's bus name and object path.
struct ItemAddress {
  QString service;
  QString path = QStringLiteral("/StatusNotifierItem");
};

// ":1.42/tray/icon" splits into ":1.42" and "/tray/icon"; "org.example.App" has no slash and keeps
// the default path.
ItemAddress addressOf(const QString& item) {
  ItemAddress address{item};
  if (const qsizetype slash = item.indexOf(QLatin1Char('/')); slash > 0) {
    address.service = item.left(slash);
    address.path = item.mid(slash);
  }
  return address;
}

QVariant itemProperty(const QString& service, const QString& path, const QString& name) {
  QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << kItemInterface << name;
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
  // An error reply or a timeout gives an invalid variant, which read() turns into an empty title.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().value<QDBusVariant>().variant();
}

// a(iiay): width, height and ARGB32 bytes in network order.
QList<QImage> pixmaps(const QDBusArgument& argument) {
  QList<QImage> images;
  argument.beginArray();
  while (!argument.atEnd()) {
    int width = 0;
    int height = 0;
    QByteArray bytes;
    argument.beginStructure();
    argument >> width >> height >> bytes;
    argument.endStructure();
    QImage image(width, height, QImage::Format_ARGB32);
    // A 22x22 pixmap needs 22 * 22 * 4 = 1936 bytes; the words are read only when the array has
    // exactly that length, so the loops stay inside it.
    if (bytes.size() == width * height * 4) {
      const auto* words = reinterpret_cast<const quint32*>(bytes.constData());
      for (int y = 0; y < height; ++y) {
        // Rows follow each other without padding: in a 22 wide image pixel (3, 2) is word 2 * 22 +
        // 3 = 47. setPixel wants the word in the host's byte order.
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qFromBigEndian(words[y * width + x]));
      }
    }
    images.append(image);
  }
  argument.endArray();
  return images;
}

}  // namespace

StatusNotifierWatcher::StatusNotifierWatcher() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The object is exported before the name is claimed, so an item that sees the name appear can
  // call it at once. If the export fails, the name is not asked for.
  registered_ = bus.registerObject(kPath, this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                       QDBusConnection::ExportAllProperties) &&
                bus.registerService(kService);
}

StatusNotifierWatcher::~StatusNotifierWatcher() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The name goes first, so it never leads to a path that is already gone.
  bus.unregisterService(kService);
  bus.unregisterObject(kPath);
}

// Qt fills in the trailing QDBusMessage itself; callers send just the string. "/tray" sent from
// ":1.7" is stored as ":1.7/tray".
void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
  // Items name either their bus name or an object path on their own connection.
  const QString item = service.startsWith(QLatin1Char('/')) ? message.service() + service : service;
  // A repeated registration is listed once but announced again.
  if (!items_.contains(item)) items_.append(item);
  emit StatusNotifierItemRegistered(item);
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) { emit StatusNotifierHostRegistered(); }

bool StatusNotifierWatcher::activate(const QString& item, QPoint at) {
  const ItemAddress address = addressOf(item);
  QDBusMessage call =
      QDBusMessage::createMethodCall(address.service, address.path, kItemInterface, QStringLiteral("Activate"));
  call << at.x() << at.y();
  return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

StatusNotifierWatcher::Item StatusNotifierWatcher::read(const QString& item) {
  const auto [service, path] = addressOf(item);
  Item shown;
  shown.title = itemProperty(service, path, QStringLiteral("Title")).toString();
  const QVariant tip = itemProperty(service, path, QStringLiteral("ToolTip"));
  if (tip.canConvert<QDBusArgument>()) {
    const auto argument = tip.value<QDBusArgument>();
    QString iconName;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> iconName;
    // The tooltip is (sa(iiay)ss), so its pixmaps have to be read past to reach the title; the
    // images are dropped.
    pixmaps(argument);
    argument >> title >> text;
    argument.endStructure();
    shown.toolTip = title;
  }
  const QVariant icon = itemProperty(service, path, QStringLiteral("IconPixmap"));
  if (icon.canConvert<QDBusArgument>()) {
    const QList<QImage> images = pixmaps(icon.value<QDBusArgument>());
    shown.iconSizes = static_cast<int>(images.size());
    for (const QImage& image : images) {
      // The empty icon has width 0, so the first real image is taken and then only wider ones:
      // widths 16, 32, 24 leave the 32. Of equal widths the first stays.
      if (image.width() > shown.icon.width()) shown.icon = image;
    }
  }
  return shown;
}

}  // namespace dravin::test
