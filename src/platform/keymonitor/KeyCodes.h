#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace dravin {

// The key numbering a shortcut is stored in: one number per key of the
// keyboard, independent of the keyboard layout's scan codes (8 is C, 37 is
// L, 36 is Return). Keys are found by the symbol their unshifted press
// types, so Ctrl+C is the key that types "c" in the learner's layout.
//
// These numbers, and the flag values of `Modifier` (KeyEvent.h), are the
// ones written under "keyCode" and "modifiers" in "dravin.shortcut" and read
// by the learner's other devices, which number keys the same way. They are a
// stored format, not this desktop's key codes: never renumber them.
namespace KeyCodes {

inline constexpr quint16 unmapped = 0xffff;
inline constexpr quint16 keyC = 8;

struct Key {
  quint16 code;
  // Flags a press of this key carries by itself (Modifier::Function for the
  // function and navigation keys, Modifier::NumericPad for the keypad).
  quint32 flags;
};

// The key of an X keysym, or nothing for a keysym outside the numbering.
std::optional<Key> fromKeysym(quint32 keysym);
// The X keysym a key of the numbering types unshifted, the name desktops
// bind shortcuts by; nothing outside the numbering.
std::optional<quint32> keysym(quint16 code);
// That keysym's name ("l", "F1", "Return"); nothing outside the numbering.
std::optional<QString> keysymName(quint16 code);

// The keysym that the key with X keycode `hardwareCode` types without any
// modifier in the keyboard's current layout; nothing without an X display
// (offscreen, Wayland) or for a code with no keysym.
std::optional<quint32> unmodifiedKeysym(quint32 hardwareCode);

// The text a keysym types: Latin-1 and Unicode keysyms; empty for the
// function, navigation and modifier keys.
QString charactersOf(quint32 keysym);

}  // namespace KeyCodes

}  // namespace dravin
