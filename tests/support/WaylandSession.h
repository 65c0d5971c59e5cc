#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

#include "support/BusServices.h"
#include "support/TempDir.h"

namespace dravin::test {

// Points this process's WAYLAND_DISPLAY and XDG_RUNTIME_DIR at a compositor
// of a test (our Wayland layers read them) and puts back what they were.
class PointedEnvironment {
 public:
  PointedEnvironment() = default;
  PointedEnvironment(const PointedEnvironment&) = delete;
  PointedEnvironment& operator=(const PointedEnvironment&) = delete;
  ~PointedEnvironment();
  void point(const QString& socket, const QString& runtime);

 private:
  bool pointed_ = false;
  QByteArray display_;
  QByteArray runtime_;
};

// The environment of a native Wayland client of a test's compositor: its
// runtime folder and socket, and settings, data and caches in that folder.
QProcessEnvironment waylandClientEnvironment(const TempDir& dir, const QString& socket);

class DravinProcess;

// Sets `dravin` up as a native client of the compositor whose clients'
// environment is `client`, in a session of `desktop` ("KDE", "GNOME"): its
// own tree on the accessibility bus, its event loop's gaps and everything
// it writes kept for the test.
void runOnWayland(DravinProcess& dravin, const QProcessEnvironment& client, const QString& desktop);

// A headless KWin (kwin_wayland --virtual) of our own, in a runtime folder
// of its own, for the capture road's Wayland tests. While it runs, this
// process's WAYLAND_DISPLAY and XDG_RUNTIME_DIR point at it (our Wayland
// layers read them); the ones it had come back when it ends, and so do the
// session bus's activation environment and the services it started.
class KWinSession {
 public:
  // Nothing, with the reason in `why`, when this machine cannot run it
  // (not installed, or the compositor would not start here).
  static std::unique_ptr<KWinSession> start(QString* why);
  ~KWinSession();

  // The environment of a native Wayland client of this compositor.
  QProcessEnvironment clientEnvironment() const;
  // What the session bus starts while the compositor runs, ended with it.
  BusServices& busServices() { return busServices_; }

 private:
  KWinSession() = default;

  BusServices busServices_;  // made before the compositor starts, ended before it stops
  TempDir dir_;
  QProcess kwin_;
  QString socket_;
  PointedEnvironment pointed_;
};

// A headless gnome-shell (Wayland only, one virtual monitor) of our own,
// with a private system bus and, when this process may make a mount
// namespace, the machine's systemd hidden so that it runs without a login
// session. Like KWinSession it points this process's WAYLAND_DISPLAY and
// XDG_RUNTIME_DIR at itself while it runs.
class GnomeShellSession {
 public:
  static std::unique_ptr<GnomeShellSession> start(QString* why);
  ~GnomeShellSession();

  QProcessEnvironment clientEnvironment() const;
  // What the session bus starts while the shell runs, ended with it.
  BusServices& busServices() { return busServices_; }
  // The system bus the shell uses.
  QString systemBusAddress() const;

  // Presses the keys (evdev codes) down in order and releases them in
  // reverse, on the keyboard of the remote-desktop interface (the headless
  // seat has no other).
  bool press(const QList<uint>& keys);

 private:
  GnomeShellSession() = default;
  // The shell starts in its overview, where no window takes the focus:
  // Escape leaves it. The remote-desktop session lives as long as this process.
  bool leaveOverview();
  bool notifyKey(uint key, bool pressed);

  QString remoteDesktop_;

  BusServices busServices_;  // what the session bus starts for the shell, ended before it stops
  TempDir dir_;
  QProcess systemBus_;
  QProcess shell_;
  QString socket_;
  PointedEnvironment pointed_;
};

}  // namespace dravin::test
