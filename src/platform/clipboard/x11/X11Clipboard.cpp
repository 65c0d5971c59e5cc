#include "platform/clipboard/x11/X11Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <array>
#include <bitset>

#include "platform/keymonitor/SentKeys.h"
#include "platform/logging/Log.h"

// X11 headers last: their macros (None, Bool, Status) break Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace dravin {

namespace {

QClipboard::Mode qtMode(ClipboardMode mode) {
  return mode == ClipboardMode::Clipboard ? QClipboard::Clipboard : QClipboard::Selection;
}

QClipboard* qtClipboard() {
  // QClipboard exists only in a GUI application.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
  return QGuiApplication::clipboard();
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Targets of the selection protocol itself, which Qt lists among a foreign
// clipboard's formats. Written back as data they would replace the answers
// that the new owner must give ("TARGETS" above all), leaving a clipboard
// no other application can read.
constexpr std::array kProtocolTargets = {"TARGETS", "TIMESTAMP", "MULTIPLE", "SAVE_TARGETS", "DELETE",
                                         "INSERT_SELECTION", "INSERT_PROPERTY", "INCR"};

bool isProtocolTarget(const QString& format) {
  for (const char* t : kProtocolTargets) {
    if (format == QLatin1String(t)) return true;
  }
  return false;
}

}  // namespace

X11Clipboard::X11Clipboard(SentKeys& sent) : sent_(sent) {}

X11Clipboard::~X11Clipboard() {
  notifier_.reset();
  if (display_ != nullptr) XCloseDisplay(display_);
}

bool X11Clipboard::open() {
  if (tried_) return display_ != nullptr;
  tried_ = true;
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    qCWarning(lcApp, "clipboard: no X display; copies cannot be synthesised or followed");
    return false;
  }
  XSetErrorHandler(ignoreErrors);
  int error = 0;
  if (XFixesQueryExtension(display_, &fixesEvent_, &error)) {
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), clipboard,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(display_);
  } else {
    qCWarning(lcApp, "clipboard: the X server has no XFixes extension; copies cannot be followed");
  }
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &X11Clipboard::readEvents);
  return true;
}

void X11Clipboard::readEvents() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == fixesEvent_ + XFixesSelectionNotify) {
      const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
      ++changes_;
      changed_ = true;
      lastChange_ = static_cast<quint32>(notify.timestamp);
    }
  }
}

std::optional<QByteArray> X11Clipboard::data(ClipboardMode mode, const QString& format) {
  QClipboard* clipboard = qtClipboard();
  if (clipboard == nullptr) return std::nullopt;
  const QMimeData* mime = clipboard->mimeData(qtMode(mode));
  if (mime == nullptr || !mime->hasFormat(format)) return std::nullopt;
  return mime->data(format);
}

std::optional<QString> X11Clipboard::text(ClipboardMode mode) {
  QClipboard* clipboard = qtClipboard();
  if (clipboard == nullptr) return std::nullopt;
  const QMimeData* mime = clipboard->mimeData(qtMode(mode));
  if (mime == nullptr || !mime->hasText()) return std::nullopt;
  return mime->text();
}

ClipboardSnapshot X11Clipboard::snapshot() {
  ClipboardSnapshot out;
  QClipboard* clipboard = qtClipboard();
  if (clipboard == nullptr) return out;
  const QMimeData* mime = clipboard->mimeData(QClipboard::Clipboard);
  if (mime == nullptr) return out;
  for (const QString& format : mime->formats()) {
    if (isProtocolTarget(format)) continue;
    const QByteArray bytes = mime->data(format);
    if (!bytes.isEmpty()) out.formats.append({format, bytes});
  }
  return out;
}

void X11Clipboard::restore(const ClipboardSnapshot& snapshot) {
  QClipboard* clipboard = qtClipboard();
  if (clipboard == nullptr) return;
  if (snapshot.isEmpty()) {
    clipboard->clear(QClipboard::Clipboard);
    return;
  }
  auto* mime = new QMimeData;
  for (const auto& [format, bytes] : snapshot.formats) mime->setData(format, bytes);
  clipboard->setMimeData(mime, QClipboard::Clipboard);
}

quint64 X11Clipboard::changeCount() {
  if (!open()) return 0;
  XSync(display_, False);
  readEvents();
  return changes_;
}

bool X11Clipboard::changedSince(quint32 serverTime) {
  if (!open()) return false;
  // A round trip first: every owner change the server made before now is
  // then in our queue.
  XSync(display_, False);
  readEvents();
  return changed_ && static_cast<qint32>(lastChange_ - serverTime) >= 0;
}

bool X11Clipboard::primaryBelongsTo(quint64 window) {
  if (!open() || window == 0) return false;
  const Window owner = XGetSelectionOwner(display_, XA_PRIMARY);
  if (owner == 0) return false;
  // Every resource of one client, its windows included, shares the bits
  // above the server's resource mask.
  const XID mask = display_->resource_mask;
  return (owner & ~mask) == (static_cast<XID>(window) & ~mask);
}

bool X11Clipboard::sendCopy() {
  if (!open()) return false;
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
    qCWarning(lcApp, "clipboard: the X server has no XTEST extension; no copy can be synthesised");
    return false;
  }
  SentKeys& sent = sent_;
  auto send = [&](unsigned int keycode, bool press) {
    sent.note(static_cast<quint8>(keycode), press);
    XTestFakeKeyEvent(display_, keycode, press ? True : False, CurrentTime);
  };

  char keys[32];
  XQueryKeymap(display_, keys);
  if (XModifierKeymap* map = XGetModifierMapping(display_)) {
    std::bitset<256> released;
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
      const unsigned int kc = map->modifiermap[i];
      if (kc == 0 || released.test(kc) || (keys[kc / 8] & (1 << (kc % 8))) == 0) continue;
      released.set(kc);
      send(kc, false);
    }
    XFreeModifiermap(map);
  }
  const unsigned int control = XKeysymToKeycode(display_, XK_Control_L);
  const unsigned int c = XKeysymToKeycode(display_, XK_c);
  if (control == 0 || c == 0) return false;
  send(control, true);
  send(c, true);
  send(c, false);
  send(control, false);
  XFlush(display_);
  return true;
}

}  // namespace dravin
