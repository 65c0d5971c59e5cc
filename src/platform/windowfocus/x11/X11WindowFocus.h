#pragma once

#include <memory>

#include "platform/windowfocus/WindowFocus.h"

struct _XDisplay;
class QSocketNotifier;

namespace dravin {

// The focus and the pointer's presses over X11: the window manager's
// _NET_ACTIVE_WINDOW (or, without one, the input focus) and its activation
// request (or XSetInputFocus); presses as XInput 2 raw button events on the
// root window, read on the GUI thread through a socket notifier, placed
// where the pointer is. Opens its own connections to the display.
class X11WindowFocus : public WindowFocus {
 public:
  X11WindowFocus();
  ~X11WindowFocus() override;
  X11WindowFocus(const X11WindowFocus&) = delete;
  X11WindowFocus& operator=(const X11WindowFocus&) = delete;

  quint64 focused() override;
  void focus(quint64 window) override;
  void showOnEveryDesktop(quint64 window) override;
  bool watchPresses(PressHandler handler) override;
  void stopWatchingPresses() override;

 private:
  bool open();
  void readPresses();

  _XDisplay* display_ = nullptr;
  bool tried_ = false;
  _XDisplay* presses_ = nullptr;
  int xinputOpcode_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
  PressHandler handler_;
};

}  // namespace dravin
