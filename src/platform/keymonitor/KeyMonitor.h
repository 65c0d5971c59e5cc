#pragma once

#include <functional>

#include "platform/keymonitor/KeyEvent.h"

namespace dravin {

// A passive, desktop-wide watcher of key presses: it sees the presses meant
// for every other application, never takes them from their application,
// and delivers each to one handler on the GUI thread. It keeps nothing
// about the keys beyond what it hands over.
class KeyMonitor {
 public:
  using Handler = std::function<void(const KeyEvent&)>;

  virtual ~KeyMonitor() = default;

  // Starts delivering presses to `handler`. False when no monitor can run
  // here (no X display, or a display server without the RECORD extension,
  // such as a Wayland session seen without XWayland).
  virtual bool install(Handler handler) = 0;
  virtual bool isInstalled() const = 0;
};

}  // namespace dravin
