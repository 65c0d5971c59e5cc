#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

#include "support/TempDir.h"

namespace dravin::test {

// A headless KWin (kwin_wayland --virtual) of our own, in a runtime folder
// of its own, for the capture road's Wayland tests. While it runs, this
// process's WAYLAND_DISPLAY and XDG_RUNTIME_DIR point at it (our Wayland
// layers read them); the ones it had come back when it ends.
class KWinSession {
 public:
  // Nothing, with the reason in `why`, when this machine cannot run it
  // (not installed, or the compositor would not start here).
  static std::unique_ptr<KWinSession> start(QString* why);
  ~KWinSession();

  // The environment of a native Wayland client of this compositor.
  QProcessEnvironment clientEnvironment() const;

 private:
  KWinSession() = default;

  TempDir dir_;
  QProcess kwin_;
  QString socket_;
  QByteArray savedDisplay_;
  QByteArray savedRuntime_;
};

}  // namespace dravin::test
