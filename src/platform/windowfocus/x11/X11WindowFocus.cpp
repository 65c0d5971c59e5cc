/*
 * Works over two connections to the X server: one opened when focus is first asked about or
 * changed, and a second that exists while presses are watched and whose socket wakes the Qt event
 * loop. Focus calls first look for a window manager's mark on the root window, then use its
 * protocol or plain X requests. Presses come in as raw events, are drained in one loop and go to
 * the stored handler, which may end the watch from inside its own call.
 */
#include "platform/windowfocus/x11/X11WindowFocus.h"

#include <QSocketNotifier>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace dravin {

namespace {

// A window that went away between asking and acting is no fault of ours.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Reads a property holding one window id. 0 stands for every other outcome: the property is
// missing, has another type or is empty.
unsigned long windowProperty(Display* display, Window window, const char* name) {
  const Atom atom = XInternAtom(display, name, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  unsigned long out = 0;
  if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    // Xlib hands out format 32 items as C longs, 8 bytes each on 64-bit Linux, so the cast must
    // not be to a 32-bit type.
    if (format == 32 && count == 1) out = *reinterpret_cast<unsigned long*>(data);
    // Freed whenever it is not null, since Xlib may allocate a buffer even when it returns no
    // items.
    XFree(data);
  }
  return out;
}

}  // namespace

X11WindowFocus::X11WindowFocus() = default;

X11WindowFocus::~X11WindowFocus() {
  stopWatchingPresses();
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool X11WindowFocus::open() {
  if (!tried_) {
    // Set before connecting, so a failed attempt is final and later calls return false without
    // trying the display again.
    tried_ = true;
    display_ = XOpenDisplay(nullptr);
    // Xlib's default handler ends the process on an error such as a window that no longer exists.
    // The replacement holds for the whole process, not just this connection.
    if (display_ != nullptr) XSetErrorHandler(ignoreErrors);
  }
  return display_ != nullptr;
}

quint64 X11WindowFocus::focused() {
  if (!open()) return 0;
  const Window root = DefaultRootWindow(display_);
  if (windowProperty(display_, root, "_NET_SUPPORTING_WM_CHECK") != 0) {
    return windowProperty(display_, root, "_NET_ACTIVE_WINDOW");
  }
  Window window = 0;
  int revert = 0;
  XGetInputFocus(display_, &window, &revert);
  // Both are special values, not windows: PointerRoot (1) means the focus follows the pointer,
  // None (0) that there is no focus.
  if (window == PointerRoot || window == None) return 0;
  return window;
}

void X11WindowFocus::focus(quint64 window) {
  if (window == 0 || !open()) return;
  const Window root = DefaultRootWindow(display_);
  if (windowProperty(display_, root, "_NET_SUPPORTING_WM_CHECK") != 0) {
    // Asked as a pager would (source 2): window managers honour it even
    // though the request does not come from the window's own client.
    XEvent event{};
    event.xclient.type = ClientMessage;
    // Names the window to activate; the event itself is sent to the root window, where the window
    // manager listens.
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XRaiseWindow(display_, window);
    XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
  }
  // No reply is awaited here, so without the flush the requests could stay in Xlib's buffer.
  XFlush(display_);
}

void X11WindowFocus::showOnEveryDesktop(quint64 window) {
  if (window == 0 || !open()) return;
  // The desktop number 0xFFFFFFFF is every desktop; window managers read it
  // when the window is mapped.
  const unsigned long everyDesktop = 0xFFFFFFFFul;
  XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_DESKTOP", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
  XFlush(display_);
}

bool X11WindowFocus::watchPresses(PressHandler handler) {
  handler_ = std::move(handler);
  // While a watch is running, a second call just replaces the handler and keeps the connection.
  if (presses_ != nullptr) return true;
  presses_ = XOpenDisplay(nullptr);
  if (presses_ == nullptr) return false;
  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 0;
  if (!XQueryExtension(presses_, "XInputExtension", &xinputOpcode_, &event, &error) ||
      XIQueryVersion(presses_, &major, &minor) != Success) {
    XCloseDisplay(presses_);
    presses_ = nullptr;
    return false;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawButtonPress);
  // Master devices only: selecting the physical devices as well would report one click more than
  // once.
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
  XISelectEvents(presses_, DefaultRootWindow(presses_), &mask, 1);
  XFlush(presses_);
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(presses_), QSocketNotifier::Read);
  // The notifier is also the connection's context, so the lambda cannot run once the notifier is
  // destroyed.
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readPresses(); });
  return true;
}

// Can be called at any time, also twice or without a watch. The notifier is switched off before
// the connection closes, so Qt does not poll a closed descriptor.
void X11WindowFocus::stopWatchingPresses() {
  handler_ = nullptr;
  if (notifier_) {
    // It may be the notifier's own signal that got us here.
    notifier_->setEnabled(false);
    notifier_.release()->deleteLater();
  }
  if (presses_ != nullptr) {
    XCloseDisplay(presses_);
    presses_ = nullptr;
  }
}

void X11WindowFocus::readPresses() {
  // One wake-up may bring several events into Xlib's queue, after which the socket stays silent,
  // so the queue is emptied here. The pointer is tested each round because the handler may have
  // closed the connection.
  while (presses_ != nullptr && XPending(presses_) > 0) {
    XEvent event;
    XNextEvent(presses_, &event);
    if (event.type != GenericEvent || event.xcookie.extension != xinputOpcode_) continue;
    if (!XGetEventData(presses_, &event.xcookie)) continue;
    const bool press = event.xcookie.evtype == XI_RawButtonPress;
    XFreeEventData(presses_, &event.xcookie);
    if (!press) continue;
    // Raw events carry no position: the pointer is where the press was.
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned int buttons = 0;
    XQueryPointer(presses_, DefaultRootWindow(presses_), &root, &child, &x, &y, &wx, &wy, &buttons);
    // The handler may stop the watch (the card closes).
    PressHandler handler = handler_;
    // Called through the copy, because stopping the watch empties handler_ and would destroy the
    // function while it runs.
    if (handler) handler(QPoint(x, y));
  }
}

}  // namespace dravin
