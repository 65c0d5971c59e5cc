#pragma once

#include <QList>
#include <QString>

#include <optional>

struct _XDisplay;

namespace dravin {

// One top-level window of another client, as the window system has it.
struct X11Window {
  quint64 id = 0;
  qint64 pid = 0;         // _NET_WM_PID, else the client's process as the server knows it; 0 when unknown
  QString instance;       // WM_CLASS instance ("xterm")
  QString windowClass;    // WM_CLASS class ("XTerm")
  QString desktopID;      // the desktop entry id the client announces, "" when none
  std::optional<QString> title;
};

// The window system's view of the desktop: which top-level window is
// active, whose it is and what it is called. Opens its own connection to
// the X display on first use.
class X11Windows {
 public:
  X11Windows();
  ~X11Windows();
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  // The active window: the window manager's _NET_ACTIVE_WINDOW, or without
  // a window manager the client window holding the input focus.
  std::optional<X11Window> active();
  // The title of one window; nothing when it has none or is gone.
  std::optional<QString> title(quint64 window);
  // Every top-level client window.
  QList<X11Window> clients();
  // Asks the window to close the way its close button does
  // (WM_DELETE_WINDOW); false when the client does not take the request.
  bool close(quint64 window);

 private:
  bool open();
  std::optional<X11Window> describe(unsigned long window);
  unsigned long clientOf(unsigned long window);

  _XDisplay* display_ = nullptr;
  bool tried_ = false;
};

}  // namespace dravin
