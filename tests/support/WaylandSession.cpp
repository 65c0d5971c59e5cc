/*
 * Starts a headless KWin or GNOME Shell in a temporary folder that serves as its runtime
 * directory, and waits until the Wayland socket appears there. Only then is the test process
 * itself pointed at the compositor, through PointedEnvironment, which puts the old variables back
 * when it goes. Other clients take their variables from waylandClientEnvironment, and the
 * application under test gets its own from runOnWayland. On the way down the bus services end
 * first, then the compositor, and for GNOME the private system bus last.
 */
#include "support/WaylandSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

#include "support/DesktopTarget.h"
#include "support/DravinProcess.h"

namespace dravin::test {

namespace {

// Allows 5 s for a polite exit and up to 5 s more after the kill. A process that never started is
// left alone, so a session that failed halfway through its start can be destroyed too.
void stop(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(5000)) {
    process.kill();
    process.waitForFinished(5000);
  }
}

// The last 400 bytes of a log, for an error message; a log that cannot be opened gives an empty
// text.
QString tail(const QString& path) {
  QFile log(path);
  return QString::fromUtf8(log.open(QIODevice::ReadOnly) ? log.readAll().right(400) : QByteArray());
}

}  // namespace

PointedEnvironment::~PointedEnvironment() {
  if (!pointed_) return;
  for (auto [name, value] : {std::pair{"WAYLAND_DISPLAY", display_}, std::pair{"XDG_RUNTIME_DIR", runtime_}}) {
    // qgetenv gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing, so each returns to the state it had.
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
}

void PointedEnvironment::point(const QString& socket, const QString& runtime) {
  // Only the first call saves the old values; a second one would otherwise save the first
  // session's socket as the original.
  if (!pointed_) {
    display_ = qgetenv("WAYLAND_DISPLAY");
    runtime_ = qgetenv("XDG_RUNTIME_DIR");
    pointed_ = true;
  }
  qputenv("WAYLAND_DISPLAY", socket.toUtf8());
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}

QProcessEnvironment waylandClientEnvironment(const TempDir& dir, const QString& socket) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Clients look for the socket at XDG_RUNTIME_DIR/WAYLAND_DISPLAY, so the two variables must come
  // from the same session.
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
  // Without DISPLAY a client cannot fall back to an X server of the machine.
  env.remove(QStringLiteral("DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
  // The compositors and the portal keep settings and shortcuts: in the
  // session's folder, never the machine's; GSettings writes stay in memory.
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.path(QStringLiteral("cache")));
  env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
  return env;
}

// libwayland takes an absolute WAYLAND_DISPLAY as it stands and puts no runtime folder before it:
// folder "/tmp/a" and socket "s" give "/tmp/a/s". The application can so reach the compositor
// while its XDG_RUNTIME_DIR is another folder.
void runOnWayland(DravinProcess& dravin, const QProcessEnvironment& client, const QString& desktop) {
  dravin.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
  // Its runtime folder stays its own: the compositor's socket by its path.
  dravin.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), client.value(QStringLiteral("XDG_RUNTIME_DIR")) +
                                                               QLatin1Char('/') +
                                                               client.value(QStringLiteral("WAYLAND_DISPLAY")));
  dravin.setEnvironment(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
  dravin.setEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
  dravin.setEnvironment(QStringLiteral("DISPLAY"), QString());
  // Qt otherwise turns its accessibility bridge on only when the desktop says that assistive
  // technology is in use.
  dravin.setEnvironment(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
  dravin.setEnvironment(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kr.kavrosil.dravin.eventloop.debug=true"));
  // %{time process} is the time in seconds since the process started, so log lines can be set
  // against each other.
  dravin.setEnvironment(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("[%{time process}] %{message}"));
  dravin.keepLog();
}

// `why` must not be null. A failed step returns null and drops the session, whose destructor stops
// a KWin that was already started.
std::unique_ptr<KWinSession> KWinSession::start(QString* why) {
  const QString installed = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
  if (installed.isEmpty()) {
    *why = QStringLiteral("kwin_wayland is not installed");
    return nullptr;
  }
  std::unique_ptr<KWinSession> session(new KWinSession);
  // A runtime directory must belong to its user alone, mode 0700.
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

  // clientEnvironment() reads socket_, so the name is set before this. The compositor must not act
  // as a client of the socket it has yet to create, so the client settings are taken back below.
  QProcessEnvironment env = session->clientEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), session->dir_.path());
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  session->kwin_.setProcessEnvironment(env);
  // Errors go to the same log as the output, and its end becomes the reason given when no socket
  // appears.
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
  // The wait also ends when KWin exits, so an early crash is reported at once and not after the
  // full wait. The second look at the socket tells success from an exit or a timeout.
  if (!waitUntil([&] { return QFile::exists(socketPath) || session->kwin_.state() == QProcess::NotRunning; }) ||
      !QFile::exists(socketPath)) {
    QFile log(session->dir_.path(QStringLiteral("kwin.log")));
    *why = QStringLiteral("kwin_wayland did not come up on this machine: ") +
           QString::fromUtf8(log.open(QIODevice::ReadOnly) ? log.readAll().right(400) : QByteArray());
    return nullptr;
  }
  // Done last, so a failed start leaves the test's own environment as it was.
  session->pointed_.point(session->socket_, session->dir_.path());
  return session;
}

KWinSession::~KWinSession() {
  // The portals go while they still have their compositor and before its
  // folder, where the document portal keeps a mount.
  busServices_.end();
  stop(kwin_);
}

QProcessEnvironment KWinSession::clientEnvironment() const { return waylandClientEnvironment(dir_, socket_); }


// Brings up two processes in order, a private system bus and then the shell that uses it, and
// finally leaves the overview. A failed step returns null, and the destructor stops whatever
// already runs.
std::unique_ptr<GnomeShellSession> GnomeShellSession::start(QString* why) {
  const QString shell = QStandardPaths::findExecutable(QStringLiteral("gnome-shell"));
  if (shell.isEmpty()) {
    *why = QStringLiteral("gnome-shell is not installed");
    return nullptr;
  }
  std::unique_ptr<GnomeShellSession> session(new GnomeShellSession);
  QFile::setPermissions(session->dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  session->socket_ = QStringLiteral("wayland-gnome-test");

  // gnome-shell needs a system bus; ours lets it own and call anything.
  const QString busPath = session->dir_.path(QStringLiteral("system_bus"));
  QFile config(session->dir_.path(QStringLiteral("system-bus.conf")));
  if (!config.open(QIODevice::WriteOnly)) return nullptr;
  config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig><type>system</type>"
                              "<listen>unix:path=%1</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                              "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                              "<allow own=\"*\"/></policy></busconfig>\n")
                   .arg(busPath)
                   .toUtf8());
  // Closing writes the buffered text out, so the daemon started next reads a complete file.
  config.close();
  // With --nofork the daemon stays the very process that QProcess holds, which is what stop() ends
  // later.
  session->systemBus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                                            QStringLiteral("--nofork")});
  // A started process is not yet a listening bus; the socket file shows that it is.
  if (!session->systemBus_.waitForStarted(10000) || !waitUntil([&] { return QFile::exists(busPath); })) {
    *why = QStringLiteral("no private system bus");
    return nullptr;
  }

  QProcessEnvironment env = session->clientEnvironment();
  // The shell is the display server here, so the variables that would make it a Wayland client are
  // removed.
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  env.remove(QStringLiteral("GDK_BACKEND"));
  env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=") + busPath);
  session->shell_.setProcessEnvironment(env);
  session->shell_.setProcessChannelMode(QProcess::MergedChannels);
  session->shell_.setStandardOutputFile(session->dir_.path(QStringLiteral("shell.log")));
  // exec puts gnome-shell in the place of sh under the same process id, so stop() signals the
  // shell itself. The quotes keep a path with spaces in one piece.
  const QString command = QStringLiteral("exec '%1' --headless --wayland --no-x11 --virtual-monitor 1280x800 "
                                         "--wayland-display %2")
                              .arg(shell, session->socket_);
  // Mounting needs root. unshare -m gives the shell a mount namespace of its own, so the empty
  // tmpfs covers /run/systemd for it and its children and not for the machine. The semicolon after
  // the mount lets the shell start even where that folder does not exist.
  if (geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
    // Without a login session of its own it must not find systemd's: its
    // own stand-in then serves it.
    session->shell_.start(QStringLiteral("unshare"),
                          {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("[ -d /run/systemd ] && mount -t tmpfs tmpfs /run/systemd; ") + command});
  } else {
    session->shell_.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
  }
  const QString socketPath = session->dir_.path(session->socket_);
  // As with KWin, an early exit ends the wait, and the socket decides.
  if (!session->shell_.waitForStarted(10000) ||
      !waitUntil([&] { return QFile::exists(socketPath) || session->shell_.state() == QProcess::NotRunning; }) ||
      !QFile::exists(socketPath)) {
    *why = QStringLiteral("gnome-shell did not come up on this machine: ") +
           tail(session->dir_.path(QStringLiteral("shell.log")));
    return nullptr;
  }
  if (!session->leaveOverview()) {
    *why = QStringLiteral("gnome-shell offered no remote-desktop keyboard");
    return nullptr;
  }
  session->pointed_.point(session->socket_, session->dir_.path());
  return session;
}

// Opens a remote-desktop session with Mutter over the session bus and sends Escape, which closes
// the overview. The session's object path stays in remoteDesktop_ and the session is left open, so
// press() works from here on and not before.
bool GnomeShellSession::leaveOverview() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
  // The Wayland socket can exist before the shell has claimed this bus name.
  if (!waitUntil([&] { return bus.interface()->isServiceRegistered(service).value(); })) return false;
  const QDBusMessage created = bus.call(
      QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), service,
                                     QStringLiteral("CreateSession")),
      QDBus::Block, 10000);
  if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty()) return false;
  remoteDesktop_ = created.arguments().first().value<QDBusObjectPath>().path();
  const QDBusMessage started =
      bus.call(QDBusMessage::createMethodCall(service, remoteDesktop_, QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"),
                                              QStringLiteral("Start")),
               QDBus::Block, 10000);
  if (started.type() != QDBusMessage::ReplyMessage) return false;
  // The virtual keyboard appears on the seat a moment after the start.
  waitUntil([] { return false; }, 1500);
  constexpr uint kEscape = 1;  // evdev KEY_ESC
  return press({kEscape});
}

// Takes an evdev key code. True means that Mutter answered the call without an error, not that a
// window received the key.
bool GnomeShellSession::notifyKey(uint key, bool pressed) {
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.RemoteDesktop"), remoteDesktop_,
                                                  QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"),
                                                  QStringLiteral("NotifyKeyboardKeycode"));
  // The C++ types set the D-Bus signature: uint and bool make "ub", and an int would be sent as
  // "i".
  m.setArguments({key, pressed});
  return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

// Keys go down in the order given and up in reverse: {29, 46}, Ctrl and C, is sent as 29 down, 46
// down, 46 up, 29 up. The call stands before `&& ok`, so a failure does not cut the sequence short
// and the releases are still sent.
bool GnomeShellSession::press(const QList<uint>& keys) {
  bool ok = true;
  for (uint key : keys) ok = notifyKey(key, true) && ok;
  for (auto it = keys.crbegin(); it != keys.crend(); ++it) ok = notifyKey(*it, false) && ok;
  return ok;
}

// The file name must match the one start() puts into the bus configuration.
QString GnomeShellSession::systemBusAddress() const {
  return QStringLiteral("unix:path=") + dir_.path(QStringLiteral("system_bus"));
}

// The shell is a client of the private system bus, so it is stopped while that bus still answers.
GnomeShellSession::~GnomeShellSession() {
  busServices_.end();
  stop(shell_);
  stop(systemBus_);
}

QProcessEnvironment GnomeShellSession::clientEnvironment() const {
  return waylandClientEnvironment(dir_, socket_);
}

}  // namespace dravin::test
