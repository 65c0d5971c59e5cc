/*
 * Records key events of the whole X server with the RECORD extension and passes presses to the
 * handler. Two connections share the work: data_ carries the recorded stream, while control_ sets
 * up and ends the context and answers keyboard queries. A socket notifier on data_ runs
 * readRecorded, Xlib calls recorded for each piece of data, and handleRecorded decodes it with the
 * tables that loadKeyboard filled. Those tables must be loaded before recording starts, and again
 * when the mapping changes.
 */
#include "platform/keymonitor/x11/X11KeyMonitor.h"

#include <QSocketNotifier>

#include <cstring>

#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/SentKeys.h"
#include "platform/logging/Log.h"

// X11 headers last: their macros (None, Bool, KeyPress) break Qt's headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

namespace dravin {

namespace {

void recorded(XPointer closure, XRecordInterceptData* data) {
  // data_len counts four-byte units, so the 32 bytes of an xEvent need at least 8; start and end
  // notices have other categories and are skipped.
  if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent)) {
    reinterpret_cast<X11KeyMonitor*>(closure)->handleRecorded(data->data);
  }
  // Each intercepted block belongs to the callback and has to be freed, including those it
  // ignored.
  XRecordFreeData(data);
}

constexpr int kKeyPress = KeyPress;
constexpr int kKeyRelease = KeyRelease;

}  // namespace

X11KeyMonitor::X11KeyMonitor(SentKeys& sent) : sent_(sent) {}

X11KeyMonitor::~X11KeyMonitor() {
  // The notifier goes first because it watches the socket that XCloseDisplay closes. The context
  // is then ended over control_, and XSync waits until the server has handled that before data_
  // closes.
  notifier_.reset();
  if (context_ != 0) {
    XRecordDisableContext(control_, context_);
    XRecordFreeContext(control_, context_);
    XSync(control_, False);
  }
  if (data_ != nullptr) XCloseDisplay(data_);
  if (control_ != nullptr) XCloseDisplay(control_);
}

bool X11KeyMonitor::install(Handler handler) {
  if (isInstalled()) {
    handler_ = std::move(handler);
    return true;
  }
  control_ = XOpenDisplay(nullptr);
  data_ = control_ != nullptr ? XOpenDisplay(nullptr) : nullptr;
  if (data_ == nullptr) {
    qCWarning(lcApp, "key monitor unavailable: no X display (a Wayland session shows only XWayland clients)");
    return false;
  }
  int major = 0;
  int minor = 0;
  if (!XRecordQueryVersion(control_, &major, &minor)) {
    qCWarning(lcApp, "key monitor unavailable: the X server has no RECORD extension");
    return false;
  }
  loadKeyboard();

  XRecordRange* range = XRecordAllocRange();
  range->device_events.first = KeyPress;
  range->device_events.last = KeyRelease;
  XRecordClientSpec clients = XRecordAllClients;
  context_ = XRecordCreateContext(control_, 0, &clients, 1, &range, 1);
  XFree(range);
  XSync(control_, False);
  if (context_ == 0 || !XRecordEnableContextAsync(data_, context_, recorded, reinterpret_cast<XPointer>(this))) {
    qCWarning(lcApp, "key monitor unavailable: recording could not start");
    context_ = 0;
    return false;
  }
  handler_ = std::move(handler);
  notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(data_), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &X11KeyMonitor::readRecorded);
  // Replies that Xlib has already read into its queue no longer make the socket readable, so they
  // are handled once by hand.
  readRecorded();
  return true;
}

void X11KeyMonitor::readRecorded() {
  XRecordProcessReplies(data_);
  // A changed keyboard layout or modifier map arrives on the control
  // connection; the key tables follow it.
  bool remap = false;
  while (XPending(control_) > 0) {
    XEvent event;
    XNextEvent(control_, &event);
    if (event.type == MappingNotify) remap = true;
  }
  if (remap) loadKeyboard();
}

void X11KeyMonitor::loadKeyboard() {
  int minCode = 0;
  int maxCode = 0;
  XDisplayKeycodes(control_, &minCode, &maxCode);
  for (int kc = 0; kc < 256; ++kc) {
    KeyInfo& info = keys_[kc];
    for (int group = 0; group < 4; ++group) {
      info.code[group] = KeyCodes::unmapped;
      info.flags[group] = 0;
      if (kc < minCode || kc > maxCode) continue;
      const KeySym sym = XkbKeycodeToKeysym(control_, static_cast<::KeyCode>(kc), group, 0);
      if (auto key = KeyCodes::fromKeysym(static_cast<quint32>(sym))) {
        info.code[group] = key->code;
        info.flags[group] = key->flags;
      }
    }
    // A layout without Latin letters (Cyrillic, Greek) still copies with the
    // key that types "c" in the first group, as applications do.
    for (int group = 1; group < 4; ++group) {
      if (info.code[group] == KeyCodes::unmapped) {
        info.code[group] = info.code[0];
        info.flags[group] = info.flags[0];
      }
    }
  }

  modifierKeys_.reset();
  altMask_ = 0;
  superMask_ = 0;
  XModifierKeymap* map = XGetModifierMapping(control_);
  if (map == nullptr) return;
  for (int mod = 0; mod < 8; ++mod) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      // The map is eight rows of max_keypermod keycodes, padded with zeros: with 4 per row, Mod1
      // (index 3) starts at entry 12 and has mask 1u << 3.
      const ::KeyCode kc = map->modifiermap[mod * map->max_keypermod + i];
      if (kc == 0) continue;
      modifierKeys_.set(kc);
      // Shift, Lock and Control have fixed masks; which of Mod1 to Mod5 means Alt or Super depends
      // on the keymap and is worked out from the keysyms.
      if (mod < Mod1MapIndex) continue;
      const KeySym sym = XkbKeycodeToKeysym(control_, kc, 0, 0);
      if (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R) altMask_ |= 1u << mod;
      if (sym == XK_Super_L || sym == XK_Super_R || sym == XK_Hyper_L || sym == XK_Hyper_R) superMask_ |= 1u << mod;
    }
  }
  XFreeModifiermap(map);
}

void X11KeyMonitor::handleRecorded(const unsigned char* raw) {
  xEvent event;
  std::memcpy(&event, raw, sizeof event);
  // The top bit marks events made with SendEvent and is no part of the type.
  const int type = event.u.u.type & 0x7f;
  if (type != kKeyPress && type != kKeyRelease) return;
  const quint8 kc = event.u.u.detail;
  const bool press = type == kKeyPress;
  // Our own events leave before down_ is touched, so they can't make a real press look like a
  // repeat.
  if (sent_.take(kc, press)) return;
  if (!press) {
    down_.reset(kc);
    return;
  }
  // A press of a key whose release hasn't been seen counts as an automatic repeat.
  const bool repeat = down_.test(kc);
  down_.set(kc);
  // Modifier keys are not key presses of their own: the learner's Ctrl held
  // between two presses of C must not break the pair.
  if (modifierKeys_.test(kc) || !handler_) return;

  const unsigned int state = event.u.keyButtonPointer.state;
  // Bits 13 and 14 of the state hold the XKB group: 0x2004 is Control (0x4) in group 1, so the key
  // comes from the second column of keys_.
  const int group = (state >> 13) & 0x3;
  KeyEvent key;
  key.keyCode = keys_[kc].code[group];
  key.modifiers = keys_[kc].flags[group];
  if (state & ShiftMask) key.modifiers |= Modifier::Shift;
  if (state & LockMask) key.modifiers |= Modifier::CapsLock;
  if (state & ControlMask) key.modifiers |= Modifier::Ctrl;
  if (state & altMask_) key.modifiers |= Modifier::Alt;
  if (state & superMask_) key.modifiers |= Modifier::Super;
  key.isRepeat = repeat;
  key.time = event.u.keyButtonPointer.time;
  handler_(key);
}

}  // namespace dravin
