#include "support/WaylandSession.h"

#include <QFile>
#include <QStandardPaths>

#include "support/DesktopTarget.h"

namespace dravin::test {

std::unique_ptr<KWinSession> KWinSession::start(QString* why) {
  const QString installed = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
  if (installed.isEmpty()) {
    *why = QStringLiteral("kwin_wayland is not installed");
    return nullptr;
  }
  std::unique_ptr<KWinSession> session(new KWinSession);
  QFile::setPermissions(session->dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The installed binary carries a file capability that a container may
  // refuse to run; a plain copy runs, and its name must still end in
  // kwin_wayland (KWin's platform plugin checks it).
  const QString copy = session->dir_.path(QStringLiteral("kwin_wayland"));
  if (!QFile::copy(installed, copy)) {
    *why = QStringLiteral("kwin_wayland could not be copied");
    return nullptr;
  }
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  session->socket_ = QStringLiteral("wayland-dravin-test");

  QProcessEnvironment env = session->clientEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), session->dir_.path());
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  session->kwin_.setProcessEnvironment(env);
  session->kwin_.setProcessChannelMode(QProcess::MergedChannels);
  session->kwin_.setStandardOutputFile(session->dir_.path(QStringLiteral("kwin.log")));
  session->kwin_.start(copy, {QStringLiteral("--virtual"), QStringLiteral("--socket"), session->socket_,
                              QStringLiteral("--width"), QStringLiteral("1024"), QStringLiteral("--height"),
                              QStringLiteral("768"), QStringLiteral("--no-lockscreen")});
  if (!session->kwin_.waitForStarted(10000)) {
    *why = QStringLiteral("kwin_wayland did not start: ") + session->kwin_.errorString();
    return nullptr;
  }
  const QString socketPath = session->dir_.path(session->socket_);
  if (!waitUntil([&] { return QFile::exists(socketPath) || session->kwin_.state() == QProcess::NotRunning; }) ||
      !QFile::exists(socketPath)) {
    QFile log(session->dir_.path(QStringLiteral("kwin.log")));
    *why = QStringLiteral("kwin_wayland did not come up on this machine: ") +
           QString::fromUtf8(log.open(QIODevice::ReadOnly) ? log.readAll().right(400) : QByteArray());
    return nullptr;
  }
  session->savedDisplay_ = qgetenv("WAYLAND_DISPLAY");
  session->savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
  qputenv("WAYLAND_DISPLAY", session->socket_.toUtf8());
  qputenv("XDG_RUNTIME_DIR", session->dir_.path().toUtf8());
  return session;
}

KWinSession::~KWinSession() {
  auto restore = [](const char* name, const QByteArray& value) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  };
  restore("WAYLAND_DISPLAY", savedDisplay_);
  restore("XDG_RUNTIME_DIR", savedRuntime_);
  if (kwin_.state() != QProcess::NotRunning) {
    kwin_.terminate();
    if (!kwin_.waitForFinished(5000)) {
      kwin_.kill();
      kwin_.waitForFinished(5000);
    }
  }
}

QProcessEnvironment KWinSession::clientEnvironment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
  env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
  env.remove(QStringLiteral("DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
  // KWin and the portal keep settings and shortcuts: in the session's folder,
  // never the machine's.
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.path(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.path(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), dir_.path(QStringLiteral("cache")));
  return env;
}

}  // namespace dravin::test
