#include "support/BusServices.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <signal.h>

namespace dravin::test {

namespace {

using Environment = QMap<QString, QString>;

QSet<uint> processesOnTheBus() {
  QSet<uint> pids;
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  if (bus == nullptr) return pids;
  for (const QString& name : bus->registeredServiceNames().value()) {
    if (!name.startsWith(QLatin1Char(':'))) continue;
    const uint pid = bus->servicePid(name).value();
    if (pid != 0) pids.insert(pid);
  }
  return pids;
}

// Whether the process was started by the bus at `address`: dbus-daemon names
// itself in the environment of every service it starts.
bool startedBy(uint pid, const QByteArray& address) {
  QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
  if (address.isEmpty() || !environ.open(QIODevice::ReadOnly)) return false;
  return environ.readAll().split('\0').contains("DBUS_STARTER_ADDRESS=" + address);
}

// Still running: neither gone nor ended and waiting to be reaped.
bool running(uint pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype end = line.lastIndexOf(')');  // the name may hold spaces and parentheses
  return end >= 0 && line.size() > end + 2 && line.at(end + 2) != 'Z';
}

}  // namespace

BusServices::BusServices()
    : before_(processesOnTheBus()), environment_(QProcessEnvironment::systemEnvironment()) {}

bool BusServices::updateActivationEnvironment(const QMap<QString, QString>& variables) {
  qDBusRegisterMetaType<Environment>();
  QDBusMessage update = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("UpdateActivationEnvironment"));
  update.setArguments({QVariant::fromValue(Environment(variables))});
  for (auto it = variables.constBegin(); it != variables.constEnd(); ++it) changed_.insert(it.key());
  return QDBusConnection::sessionBus().call(update, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

BusServices::~BusServices() { end(); }

void BusServices::end() {
  if (ended_) return;
  ended_ = true;
  if (!changed_.isEmpty()) {
    // A variable the bus did not have comes back empty, which the services
    // read as unset.
    Environment previous;
    for (const QString& name : changed_) previous.insert(name, environment_.value(name));
    updateActivationEnvironment(previous);
  }
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  const uint self = static_cast<uint>(QCoreApplication::applicationPid());
  // The accessibility bus stays: AT-SPI keeps this process's connection to
  // it for the life of the process, and never makes a new one.
  QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
  const uint accessibility = bus != nullptr ? bus->servicePid(QStringLiteral("org.a11y.Bus")).value() : 0;
  QList<uint> started;
  for (uint pid : processesOnTheBus()) {
    if (pid != self && pid != accessibility && !before_.contains(pid) && startedBy(pid, address)) started << pid;
  }
  for (uint pid : started) ::kill(static_cast<pid_t>(pid), SIGTERM);
  const QDeadlineTimer patience(5000);
  for (uint pid : started) {
    while (running(pid) && !patience.hasExpired()) QThread::msleep(20);
    if (running(pid)) ::kill(static_cast<pid_t>(pid), SIGKILL);
  }
}

}  // namespace dravin::test
