#pragma once

#include <QtGlobal>

namespace dravin {

// Modifier flags of a key press, as a shortcut stores them ("modifiers" in
// "dravin.shortcut"; a stored format, see KeyCodes.h). Only the four held modifiers make up a shortcut; the
// other flags describe the key or a lock and keep a press from counting as
// a plain Ctrl+C.
namespace Modifier {
inline constexpr quint32 CapsLock = 0x10000;
inline constexpr quint32 Shift = 0x20000;
inline constexpr quint32 Super = 0x40000;
inline constexpr quint32 Alt = 0x80000;
inline constexpr quint32 Ctrl = 0x100000;
inline constexpr quint32 NumericPad = 0x200000;
inline constexpr quint32 Help = 0x400000;
inline constexpr quint32 Function = 0x800000;
// Every flag that is not a property of the physical key's position.
inline constexpr quint32 DeviceIndependent = 0xffff0000;
// The held modifiers a shortcut is made of.
inline constexpr quint32 Held = Shift | Super | Alt | Ctrl;
}  // namespace Modifier

// One key press seen anywhere on the desktop. Plain data, so the trigger
// can look at every press without allocating.
struct KeyEvent {
  // KeyCodes numbering (see KeyCodes.h); KeyCodes::unmapped for keys outside it.
  quint16 keyCode = 0;
  // Modifier flags held or locked at the press, plus the key's own flags.
  quint32 modifiers = 0;
  // An automatic repeat of a key held down.
  bool isRepeat = false;
  // Milliseconds on the display server's clock; wraps after 49 days, so
  // compare differences, never absolute values.
  quint32 time = 0;
};

}  // namespace dravin
