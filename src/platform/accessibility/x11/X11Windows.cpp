#include "platform/accessibility/x11/X11Windows.h"

#include <QByteArray>

// X11 headers last: their macros (None, Bool, Status) break Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

namespace dravin {

namespace {

// One window property, as bytes (format 8) or as 32-bit items (format 32).
struct Property {
  QByteArray bytes;
  QList<unsigned long> items;
};

std::optional<Property> property(Display* d, Window w, const char* name, Atom type) {
  const Atom atom = XInternAtom(d, name, True);
  if (atom == 0) return std::nullopt;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, atom, 0, 1 << 16, False, type, &actualType, &format, &count, &after, &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  Property p;
  if (format == 8) {
    p.bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
  } else if (format == 32) {
    // Xlib hands 32-bit items over as longs.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) p.items << longs[i];
  }
  XFree(data);
  if (actualType == 0) return std::nullopt;
  return p;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The process of the client that made the window, as the X server knows
// it from the client's connection (the X-Resource extension); 0 when the
// server cannot tell (a client on another machine, no extension).
qint64 clientProcess(Display* d, Window w) {
  int event = 0;
  int error = 0;
  if (!XResQueryExtension(d, &event, &error)) return 0;
  XResClientIdSpec spec{w, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  if (XResQueryClientIds(d, 1, &spec, &count, &values) != Success) return 0;
  qint64 pid = 0;
  for (long i = 0; i < count && pid <= 0; ++i) {
    if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID) pid = XResGetClientPid(&values[i]);
  }
  XResClientIdsDestroy(count, values);
  return pid > 0 ? pid : 0;
}

}  // namespace

X11Windows::X11Windows() = default;

X11Windows::~X11Windows() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool X11Windows::open() {
  if (!tried_) {
    tried_ = true;
    display_ = XOpenDisplay(nullptr);
    // Windows of other clients vanish at any moment; a request about a gone
    // window must not end this process through Xlib's default handler.
    if (display_ != nullptr) XSetErrorHandler(ignoreErrors);
  }
  return display_ != nullptr;
}

unsigned long X11Windows::clientOf(unsigned long window) {
  Window w = window;
  const Window root = DefaultRootWindow(display_);
  while (w != 0 && w != root) {
    if (property(display_, w, "WM_CLASS", AnyPropertyType) || property(display_, w, "_NET_WM_PID", AnyPropertyType)) {
      return w;
    }
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, w, &rootReturn, &parent, &children, &count)) return 0;
    if (children != nullptr) XFree(children);
    w = parent;
  }
  return 0;
}

std::optional<QString> X11Windows::title(quint64 window) {
  if (!open() || window == 0) return std::nullopt;
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  if (auto title = property(display_, window, "_NET_WM_NAME", utf8)) return QString::fromUtf8(title->bytes);
  if (auto legacy = property(display_, window, "WM_NAME", XA_STRING)) return QString::fromLatin1(legacy->bytes);
  return std::nullopt;
}

std::optional<X11Window> X11Windows::describe(unsigned long window) {
  X11Window out;
  out.id = window;
  if (auto pid = property(display_, window, "_NET_WM_PID", XA_CARDINAL); pid && !pid->items.isEmpty()) {
    out.pid = static_cast<qint64>(pid->items.first());
  }
  // Tk and Xaw programs (xterm among them) set no _NET_WM_PID.
  if (out.pid == 0) out.pid = clientProcess(display_, window);
  if (auto cls = property(display_, window, "WM_CLASS", XA_STRING)) {
    const QList<QByteArray> parts = cls->bytes.split('\0');
    if (!parts.isEmpty()) out.instance = QString::fromLocal8Bit(parts.value(0));
    out.windowClass = QString::fromLocal8Bit(parts.value(1));
  }
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  for (const char* name : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
    if (auto id = property(display_, window, name, utf8); id && !id->bytes.isEmpty()) {
      out.desktopID = QString::fromUtf8(id->bytes);
      break;
    }
  }
  out.title = title(window);
  return out;
}

std::optional<X11Window> X11Windows::active() {
  if (!open()) return std::nullopt;
  const Window root = DefaultRootWindow(display_);
  Window window = 0;
  if (auto net = property(display_, root, "_NET_ACTIVE_WINDOW", XA_WINDOW); net && !net->items.isEmpty()) {
    window = net->items.first();
  }
  if (window == 0) {
    int revert = 0;
    XGetInputFocus(display_, &window, &revert);
    if (window == PointerRoot) window = 0;
  }
  if (window == 0) return std::nullopt;
  const unsigned long client = clientOf(window);
  if (client == 0) return std::nullopt;
  return describe(client);
}

QList<X11Window> X11Windows::clients() {
  QList<X11Window> out;
  if (!open()) return out;
  const Window root = DefaultRootWindow(display_);
  if (auto list = property(display_, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
    for (unsigned long w : list->items) {
      if (auto d = describe(w)) out << *d;
    }
    return out;
  }
  // Without a window manager the clients are the root's mapped children.
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, root, &rootReturn, &parent, &children, &count)) return out;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    const unsigned long client = clientOf(children[i]);
    if (client == 0) continue;
    if (auto d = describe(client)) out << *d;
  }
  if (children != nullptr) XFree(children);
  return out;
}

bool X11Windows::close(quint64 window) {
  if (!open()) return false;
  const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  auto offered = property(display_, window, "WM_PROTOCOLS", XA_ATOM);
  if (!offered || !offered->items.contains(deleteWindow)) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(deleteWindow);
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display_, window, False, NoEventMask, &event) != 0;
  XFlush(display_);
  return sent;
}

}  // namespace dravin
