/*
 * Runs the daemon as a child process and reaches it in two ways: over the session bus for its
 * name, its pid and the lock call, and through secret-tool for what it stores. start() succeeds
 * once the bus name belongs to the very process it launched, and stop() waits for that name to be
 * released, so the two can alternate on one object. The folder belongs to the object and not to
 * the process, which is how the keyrings outlast a restart.
 */
#include "support/KeyringDaemon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

namespace dravin::test {

namespace {

const QString kName = QStringLiteral("org.freedesktop.secrets");
constexpr int kStartWaitMs = 30'000;

// Null when there is no bus connection, so owned() tests it first and counts a missing bus as a
// free name.
QDBusConnectionInterface* bus() { return QDBusConnection::sessionBus().interface(); }

bool owned() { return bus() != nullptr && bus()->isServiceRegistered(kName).value(); }

// Each variable gets a folder named after it, such as xdg_data_home for XDG_DATA_HOME. The rest is
// inherited, so a bus address in DBUS_SESSION_BUS_ADDRESS reaches the daemon too.
QProcessEnvironment daemonEnvironment(const TempDir& dir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    const QString path = dir.path(QString::fromLatin1(name).toLower());
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QString::fromLatin1(name), path);
  }
  env.remove(QStringLiteral("DISPLAY"));  // no unlock prompt can open anywhere
  return env;
}

// Account "a" and service "s" give: lookup user a server s. The command must stay first, since
// itemCount() inserts its flag at index 1.
QStringList secretToolArguments(const QString& command, const QString& service, const QString& account) {
  return {command, QStringLiteral("user"), account, QStringLiteral("server"), service};
}

}  // namespace

KeyringDaemon::KeyringDaemon() = default;

KeyringDaemon::~KeyringDaemon() { stop(); }

QString KeyringDaemon::start() {
  if (!QDBusConnection::sessionBus().isConnected()) return QStringLiteral("no session bus");
  if (owned()) return QStringLiteral("a secret service already runs on this session bus; use a private bus");
  process_.setProcessEnvironment(daemonEnvironment(dir_));
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.start(QStringLiteral("gnome-keyring-daemon"),
                 {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
  if (!process_.waitForStarted()) return QStringLiteral("gnome-keyring-daemon did not start: ") + process_.errorString();
  // --unlock reads the login keyring's password from standard input.
  process_.write("dravin-test-password");
  // No newline is sent, so the end of input marks where the password ends. The channel closes
  // after the buffered bytes are written, which the event loop in the wait below takes care of.
  process_.closeWriteChannel();
  // An early exit also ends the wait, so a failed launch does not cost the full 30 seconds; the
  // state check afterwards tells the two outcomes apart. Comparing pids rules out another process
  // that took the name after the first check.
  const bool up = QTest::qWaitFor(
      [&] {
        return process_.state() != QProcess::Running ||
               (owned() && bus()->servicePid(kName).value() == static_cast<uint>(process_.processId()));
      },
      kStartWaitMs);
  if (!up || process_.state() != QProcess::Running) {
    stop();
    return QStringLiteral("gnome-keyring-daemon did not take the bus name");
  }
  return {};
}

// Does nothing when no process runs, so the destructor may follow an explicit stop(). The last
// wait matters to a later start(), which refuses while the name is still owned.
void KeyringDaemon::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(10'000)) {
    process_.kill();
    process_.waitForFinished();
  }
  (void)QTest::qWaitFor([] { return !owned(); }, kStartWaitMs);
}

QString KeyringDaemon::lockDefaultCollection() {
  const QString path = QStringLiteral("/org/freedesktop/secrets");
  const QString service = QStringLiteral("org.freedesktop.Secret.Service");
  QDBusMessage alias = QDBusMessage::createMethodCall(kName, path, service, QStringLiteral("ReadAlias"));
  alias.setArguments({QStringLiteral("default")});
  const QDBusMessage aliasReply = QDBusConnection::sessionBus().call(alias);
  if (aliasReply.type() != QDBusMessage::ReplyMessage) return aliasReply.errorMessage();
  const auto collection = aliasReply.arguments().value(0).value<QDBusObjectPath>();
  QDBusMessage lock = QDBusMessage::createMethodCall(kName, path, service, QStringLiteral("Lock"));
  // Lock takes an array of object paths, so the single path is wrapped in a list.
  lock.setArguments({QVariant::fromValue(QList<QDBusObjectPath>{collection})});
  const QDBusMessage lockReply = QDBusConnection::sessionBus().call(lock);
  return lockReply.type() == QDBusMessage::ReplyMessage ? QString() : lockReply.errorMessage();
}

std::optional<QByteArray> KeyringDaemon::lookup(const QString& service, const QString& account) const {
  QProcess tool;
  tool.start(QStringLiteral("secret-tool"), secretToolArguments(QStringLiteral("lookup"), service, account));
  tool.waitForFinished();
  if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return std::nullopt;
  return tool.readAllStandardOutput();
}

// Without --all the search reports one match at most, which would hide duplicates. Two items print
// two "attribute.user = " lines and give 2.
int KeyringDaemon::itemCount(const QString& service, const QString& account) const {
  QProcess tool;
  QStringList arguments = secretToolArguments(QStringLiteral("search"), service, account);
  arguments.insert(1, QStringLiteral("--all"));
  tool.start(QStringLiteral("secret-tool"), arguments);
  tool.waitForFinished();
  // secret-tool prints each item's attributes to standard error and its secret to standard output.
  const QByteArray listing = tool.readAllStandardOutput() + tool.readAllStandardError();
  return static_cast<int>(listing.count("attribute.user = "));
}

}  // namespace dravin::test
