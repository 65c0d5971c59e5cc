/*
 * Decides by a file lock whether this process is the one instance, then either serves messages or
 * delivers one. `claim` prepares the private folder, tries the lock without waiting, and on
 * success starts a `LineServer` whose lines come out as `received`. When the lock is held
 * elsewhere, it sends its message to the holder's socket and reports whether "ok" came back. The
 * lock descriptor stays open as long as the object lives, and the socket is only touched for
 * listening once the lock is held.
 */
#include "platform/instance/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/instance/LineServer.h"
#include "platform/logging/Log.h"

namespace dravin {
namespace {

// Clients served at once; a later start needs one.
constexpr int kConnections = 8;
// Shorter than the 3000 ms a later start waits for its answer.
constexpr std::chrono::milliseconds kMessageTime{2000};

// The folder exists, belongs to this user and only this user may enter it.
bool makePrivateFolder(const QString& folder, QString* error) {
  if (!QDir().mkpath(folder)) {
    *error = QStringLiteral("cannot create %1").arg(folder);
    return false;
  }
  const QByteArray path = QFile::encodeName(folder);
  struct stat info {};
  // `lstat` does not follow a symbolic link, so a link under this name is refused even when it
  // leads to a folder of this user.
  if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    *error = QStringLiteral("%1 is not a folder of this user").arg(folder);
    return false;
  }
  // Any group or other bit counts: 0755 & 077 leaves 055, so the mode is set to 0700, while 0700
  // leaves 0 and is kept.
  if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
    *error = QStringLiteral("cannot make %1 private").arg(folder);
    return false;
  }
  return true;
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
  // The socket goes first, while the lock is still held. In the other order a new start could take
  // the lock and create its socket, which this close would then remove.
  server_.reset();
  if (lock_ >= 0) ::close(lock_);
}

QString SingleInstance::defaultFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + QStringLiteral("/Dravin");
  // For user id 1000 the name is "dravin-1000", which keeps users apart in the shared temporary
  // folder.
  return QDir::tempPath() + QStringLiteral("/dravin-%1").arg(::getuid());
}

QString SingleInstance::socketPath() const { return folder_ + QStringLiteral("/instance"); }

SingleInstance::Claim SingleInstance::claim(const QByteArray& message) {
  // A repeated call by the holder changes nothing and sends no message.
  if (lock_ >= 0) return Claim::First;
  if (!makePrivateFolder(folder_, &error_)) return Claim::Failed;
  const QString lockPath = folder_ + QStringLiteral("/instance.lock");
  // The lock belongs to the open file, so a child process inheriting the descriptor would keep it
  // held; O_CLOEXEC prevents that. The file is not truncated here, since another process may hold
  // it and have its id inside.
  const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = QStringLiteral("cannot open %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno)));
    return Claim::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, because closing may overwrite errno.
    const int why = errno;
    ::close(fd);
    if (why != EWOULDBLOCK) {
      error_ = QStringLiteral("cannot lock %1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(why)));
      return Claim::Failed;
    }
    // A live process holds the lock: it alone runs on the notebook.
    const auto answer = LineServer::send(socketPath(), message, std::chrono::milliseconds(kAnswerMs), kMessageLimit);
    if (answer == QByteArray("ok")) return Claim::Handed;
    error_ = QStringLiteral("Dravin is already running but did not answer within %1 s").arg(kAnswerMs / 1000);
    return Claim::Failed;
  }
  lock_ = fd;
  // For whoever looks: the holder's process id.
  const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
  if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
    qCWarning(lcApp, "single instance: cannot note the process in %s", qUtf8Printable(lockPath));
  }
  server_ = std::make_unique<LineServer>(
      LineServer::Limits{kMessageLimit, kMessageTime, kConnections},
      [this](const QByteArray& line) {
        // Directly connected receivers run before "ok" is written, so a slow one delays the later
        // start's answer.
        emit received(line);
        return true;
      },
      this);
  // A socket file there is left from a process that is gone: the lock was free.
  QString why;
  if (!server_->listen(socketPath(), &why)) {
    // Still the one instance; later starts cannot reach it and say so.
    qCWarning(lcApp, "single instance: cannot listen at %s: %s", qUtf8Printable(socketPath()), qUtf8Printable(why));
  }
  return Claim::First;
}

bool SingleInstance::send(const QString& folder, const QByteArray& message) {
  const auto answer = LineServer::send(folder + QStringLiteral("/instance"), message,
                                       std::chrono::milliseconds(kAnswerMs), kMessageLimit);
  return answer == QByteArray("ok");
}

}  // namespace dravin
