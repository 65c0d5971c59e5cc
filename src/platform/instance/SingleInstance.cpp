#include "platform/instance/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace dravin {
namespace {

constexpr int kAnswerMs = 3000;
constexpr int kLockMs = 5000;

// The folder exists, belongs to this user and only this user may enter it.
bool makePrivateFolder(const QString& folder, QString* error) {
  if (!QDir().mkpath(folder)) {
    *error = QStringLiteral("cannot create %1").arg(folder);
    return false;
  }
  const QByteArray path = QFile::encodeName(folder);
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    *error = QStringLiteral("%1 is not a folder of this user").arg(folder);
    return false;
  }
  if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
    *error = QStringLiteral("cannot make %1 private").arg(folder);
    return false;
  }
  return true;
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::defaultFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + QStringLiteral("/Dravin");
  return QDir::tempPath() + QStringLiteral("/dravin-%1").arg(::getuid());
}

QString SingleInstance::socketPath() const { return folder_ + QStringLiteral("/instance"); }


SingleInstance::Claim SingleInstance::claim(const QByteArray& message) {
  if (!makePrivateFolder(folder_, &error_)) return Claim::Failed;
  // Only one process at a time decides; the lock goes with this function.
  QLockFile lock(folder_ + QStringLiteral("/instance.lock"));
  if (!lock.tryLock(kLockMs)) {
    error_ = QStringLiteral("another start holds %1").arg(lock.fileName());
    return Claim::Failed;
  }
  if (handTo(socketPath(), message)) return Claim::Handed;
  // Nobody answered: a socket file there is left from a process that ended.
  QLocalServer::removeServer(socketPath());
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketPath())) {
    error_ = server_->errorString();
    delete server_;
    server_ = nullptr;
    return Claim::Failed;
  }
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::serve);
  return Claim::First;
}

bool SingleInstance::send(const QString& folder, const QByteArray& message) {
  return handTo(folder + QStringLiteral("/instance"), message);
}

bool SingleInstance::handTo(const QString& socketPath, const QByteArray& message) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(kAnswerMs)) return false;
  socket.write(message + '\n');
  if (!socket.waitForBytesWritten(kAnswerMs)) return false;
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(kAnswerMs)) return false;
  }
  return socket.readLine().trimmed() == "ok";
}

void SingleInstance::serve() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        socket->write("ok\n");
        socket->flush();
        emit received(line);
      }
    });
  }
}

}  // namespace dravin
