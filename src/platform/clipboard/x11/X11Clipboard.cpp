/*
 * Reads, sets and follows the X11 selections over two connections. Qt's own serves snapshots,
 * restores and whatever this process itself has copied; a private one, opened once on first use,
 * serves requests to other owners, the change count and the synthesised keys. A notifier on the
 * private socket runs readEvents(), which keeps the count and the time of the last change. text()
 * and data() go through convert(), which blocks its thread while it waits for the owner, within
 * set limits.
 */
#include "platform/clipboard/x11/X11Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <poll.h>

#include <cerrno>

#include <QDeadlineTimer>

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

// The text targets asked for, best first.
constexpr std::array kTextTargets = {"UTF8_STRING", "text/plain;charset=utf-8", "STRING"};
// How long an owner may take to answer one request.
constexpr int kAnswerLimitMs = 1000;
// Bound on a selection sent in pieces (INCR).
constexpr qsizetype kMaxSelection = 64 << 20;

bool isProtocolTarget(const QString& format) {
  for (const char* t : kProtocolTargets) {
    if (format == QLatin1String(t)) return true;
  }
  return false;
}

}  // namespace

X11Clipboard::X11Clipboard(SentKeys& sent) : sent_(sent) {}

X11Clipboard::~X11Clipboard() {
  // The notifier watches the socket that XCloseDisplay() closes, so it has to go first.
  notifier_.reset();
  if (display_ != nullptr) {
    if (requestor_ != 0) XDestroyWindow(display_, requestor_);
    XCloseDisplay(display_);
  }
}

bool X11Clipboard::open() {
  // There is one attempt only. After a failure each later call returns false at once, without
  // connecting or logging again.
  if (tried_) return display_ != nullptr;
  tried_ = true;
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    qCWarning(lcApp, "clipboard: no X display; copies cannot be synthesised or followed");
    return false;
  }
  // The handler holds for the whole process, not just this connection. Xlib's default one ends the
  // program on a protocol error, which a window that vanished in the middle of a request is enough
  // to cause.
  XSetErrorHandler(ignoreErrors);
  int error = 0;
  if (XFixesQueryExtension(display_, &fixesEvent_, &error)) {
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    // An owner that goes away is reported too, so a closed application raises the count just as a
    // new copy does.
    XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), clipboard,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    XFlush(display_);
  } else {
    // The connection stays useful without XFixes: convert() and sendCopy() do not depend on it.
    qCWarning(lcApp, "clipboard: the X server has no XFixes extension; copies cannot be followed");
  }
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &X11Clipboard::readEvents);
  return true;
}

void X11Clipboard::start() { open(); }

void X11Clipboard::readEvents() {
  // The queue is emptied completely, and events other than owner changes are thrown away. This
  // must therefore not run between a request in convert() and its answer. waitFor() picks out its
  // own events by type and leaves owner changes queued for here.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == fixesEvent_ + XFixesSelectionNotify) {
      const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
      // open() subscribed to CLIPBOARD alone, so the selection needs no check.
      ++changes_;
      changed_ = true;
      lastChange_ = static_cast<quint32>(notify.timestamp);
    }
  }
}

// convert() must not be used on a selection that Qt holds for this process: the thread waiting for
// the answer would be the one that has to give it, and the request would run into its time limit.
bool X11Clipboard::ownedHere(ClipboardMode mode) {
  QClipboard* clipboard = qtClipboard();
  if (clipboard == nullptr) return false;
  return mode == ClipboardMode::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection();
}

bool X11Clipboard::waitFor(int type, void* event, int limitMs) {
  auto* out = static_cast<XEvent*>(event);
  QDeadlineTimer deadline(limitMs);
  while (true) {
    // The queue is looked at before sleeping, because Xlib may already have read the event off the
    // socket, and poll() would then not report it. A limit of 0 still gets this one look.
    if (XCheckTypedWindowEvent(display_, requestor_, type, out)) return true;
    const qint64 left = deadline.remainingTime();
    if (left == 0) return false;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    // A signal that interrupts poll() only starts another round with the time that is left.
    if (poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
  }
}

std::optional<unsigned long> X11Clipboard::serverTime() {
  const Atom stamp = XInternAtom(display_, "_DRAVIN_TIME", False);
  // Appending nothing changes nothing but still reports the change, with
  // the server's time.
  XChangeProperty(display_, requestor_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(display_);
  XEvent event;
  // One deadline covers the whole loop, so property events for other atoms cannot stretch the
  // wait.
  QDeadlineTimer deadline(kAnswerLimitMs);
  while (waitFor(PropertyNotify, &event, static_cast<int>(deadline.remainingTime()))) {
    if (event.xproperty.atom == stamp) return event.xproperty.time;
  }
  return std::nullopt;
}

std::optional<QByteArray> X11Clipboard::convert(ClipboardMode mode, const char* target) {
  if (!open()) return std::nullopt;
  const Window root = DefaultRootWindow(display_);
  // The window is made at the first request and kept until the destructor. Without
  // PropertyChangeMask no property event would arrive, and serverTime() would find nothing to wait
  // for.
  if (requestor_ == 0) {
    requestor_ = XCreateSimpleWindow(display_, root, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(display_, requestor_, PropertyChangeMask);
  }
  const Atom selection = mode == ClipboardMode::Clipboard ? XInternAtom(display_, "CLIPBOARD", False) : XA_PRIMARY;
  if (XGetSelectionOwner(display_, selection) == 0) return std::nullopt;
  const std::optional<unsigned long> now = serverTime();
  if (!now) return std::nullopt;
  const Atom property = XInternAtom(display_, "_DRAVIN_SELECTION", False);
  const Atom incr = XInternAtom(display_, "INCR", False);
  const Atom wanted = XInternAtom(display_, target, False);
  XEvent event;
  // Answers to an earlier request that gave up waiting are no answers to this one.
  while (XCheckTypedWindowEvent(display_, requestor_, SelectionNotify, &event)) {
  }
  // A value left by an earlier request must not be taken for this answer.
  XDeleteProperty(display_, requestor_, property);
  XConvertSelection(display_, selection, wanted, property, requestor_, *now);
  XFlush(display_);

  bool answered = false;
  QDeadlineTimer deadline(kAnswerLimitMs);
  while (!answered && waitFor(SelectionNotify, &event, static_cast<int>(deadline.remainingTime()))) {
    // A late answer can still come in after the queue was cleared, for instance to the target
    // text() tried just before, so selection and target must both match.
    answered = event.xselection.selection == selection && event.xselection.target == wanted;
  }
  std::optional<QByteArray> out;
  // A property of 0 is the owner's refusal.
  if (answered && event.xselection.property != 0) {
    // Reads the property whole and deletes it, which asks an owner sending
    // in pieces for the next one.
    auto take = [&](Atom* type) -> std::optional<QByteArray> {
      int format = 0;
      unsigned long count = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      // The length is counted in units of four bytes, hence the division: 64 MiB are 16777216
      // units.
      if (XGetWindowProperty(display_, requestor_, property, 0, kMaxSelection / 4, True, AnyPropertyType, type,
                             &format, &count, &after, &data) != Success) {
        return std::nullopt;
      }
      QByteArray bytes;
      if (data != nullptr) {
        bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count * (format / 8)));
        XFree(data);
      }
      return bytes;
    };
    Atom type = 0;
    out = take(&type);
    if (out && type == incr) {
      QByteArray whole;
      // The announcement must not be returned as contents. A wait that runs out, a piece that
      // cannot be read or a total above kMaxSelection leaves the result empty, so a part is not
      // passed off as the whole.
      out.reset();
      while (waitFor(PropertyNotify, &event, kAnswerLimitMs)) {
        if (event.xproperty.atom != property || event.xproperty.state != PropertyNewValue) continue;
        const std::optional<QByteArray> piece = take(&type);
        if (!piece) break;
        if (piece->isEmpty()) {
          out = whole;
          break;
        }
        whole += *piece;
        if (whole.size() > kMaxSelection) break;
      }
    }
  }
  // Owner changes read off the connection meanwhile are counted now.
  readEvents();
  return out;
}

std::optional<QByteArray> X11Clipboard::data(ClipboardMode mode, const QString& format) {
  if (!ownedHere(mode)) return convert(mode, format.toLatin1().constData());
  QClipboard* clipboard = qtClipboard();
  if (clipboard == nullptr) return std::nullopt;
  const QMimeData* mime = clipboard->mimeData(qtMode(mode));
  if (mime == nullptr || !mime->hasFormat(format)) return std::nullopt;
  return mime->data(format);
}

std::optional<QString> X11Clipboard::text(ClipboardMode mode) {
  if (!ownedHere(mode)) {
    // A refused target leads to the next one. An owner that never answers costs the limit once per
    // target, about three seconds for the three.
    for (const char* target : kTextTargets) {
      if (const std::optional<QByteArray> bytes = convert(mode, target)) {
        // STRING is Latin-1 by the selection conventions, the others are UTF-8, so STRING has to
        // stay last in the list. Comparing pointers is enough, as `target` comes from that same
        // array.
        return target == kTextTargets.back() ? QString::fromLatin1(*bytes) : QString::fromUtf8(*bytes);
      }
    }
    return std::nullopt;
  }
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
  // The bytes are fetched now because a foreign owner hands them out on request, and they can no
  // longer be had once CLIPBOARD has a new owner.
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
  // setMimeData() takes ownership of the object, so it is not deleted here. Taking the selection
  // is an owner change as well, and changeCount() rises for it.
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
  // Without changed_, the initial 0 would pass for a real time. The signed difference copes with
  // the server's 32-bit millisecond clock wrapping after some 49 days: a change at 20 against a
  // press at 4294967286 gives 30, so the copy counts.
  return changed_ && static_cast<qint32>(lastChange_ - serverTime) >= 0;
}

bool X11Clipboard::primaryBelongsTo(quint64 window) {
  if (!open() || window == 0) return false;
  const Window owner = XGetSelectionOwner(display_, XA_PRIMARY);
  if (owner == 0) return false;
  // Every resource of one client, its windows included, shares the bits
  // above the server's resource mask.
  const XID mask = display_->resource_mask;
  // With a mask of 0x1fffff, owner 0x2a00003 and window 0x2a00010 both leave 0x2a00000: the same
  // client.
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
    // The note comes before the key, so that it is already there when the key monitor sees the
    // event.
    sent.note(static_cast<quint8>(keycode), press);
    XTestFakeKeyEvent(display_, keycode, press ? True : False, CurrentTime);
  };

  char keys[32];
  // The server fills in one bit per keycode: keycode 37 is bit 5 of byte 4.
  XQueryKeymap(display_, keys);
  if (XModifierKeymap* map = XGetModifierMapping(display_)) {
    std::bitset<256> released;
    // The map has max_keypermod slots for each of the eight modifiers, and unused slots hold 0. A
    // key may be listed under several modifiers; `released` keeps it from being released twice.
    // The keys are not pressed again afterwards.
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
  // A keycode of 0 means that no key of the current layout gives that symbol.
  if (control == 0 || c == 0) return false;
  send(control, true);
  send(c, true);
  send(c, false);
  send(control, false);
  // Until the flush the keys may still sit in Xlib's buffer. True says only that they were sent;
  // whether the application copied shows in changeCount() or changedSince().
  XFlush(display_);
  return true;
}

}  // namespace dravin
