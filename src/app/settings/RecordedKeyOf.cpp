/*
 * Translates a Qt key press into the key code, characters and modifier flags of the key monitor.
 * The way leads through an X keysym: first from the native scan code, and failing that from Qt's
 * own key value. That keysym then gives both the code and the characters, and the modifiers held
 * during the press are added last.
 */
#include "app/settings/RecordedKeyOf.h"

#include <QKeyEvent>

#include <X11/keysym.h>

#include <array>

#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/KeyEvent.h"

namespace dravin {

namespace {

// Pairs a Qt key with the X keysym of the same key, for the fallback path.
struct QtKey {
  int key;
  quint32 keysym;
};

// Keys that type nothing, by Qt's name for them.
constexpr std::array<QtKey, 30> kSpecial = {{
    {Qt::Key_Return, XK_Return},   {Qt::Key_Enter, XK_KP_Enter}, {Qt::Key_Tab, XK_Tab},
    {Qt::Key_Backtab, XK_Tab},     {Qt::Key_Backspace, XK_BackSpace}, {Qt::Key_Escape, XK_Escape},
    {Qt::Key_Left, XK_Left},       {Qt::Key_Right, XK_Right},     {Qt::Key_Up, XK_Up},
    {Qt::Key_Down, XK_Down},       {Qt::Key_Home, XK_Home},       {Qt::Key_End, XK_End},
    {Qt::Key_PageUp, XK_Prior},    {Qt::Key_PageDown, XK_Next},   {Qt::Key_Delete, XK_Delete},
    {Qt::Key_Insert, XK_Insert},   {Qt::Key_F1, XK_F1},           {Qt::Key_F2, XK_F2},
    {Qt::Key_F3, XK_F3},           {Qt::Key_F4, XK_F4},           {Qt::Key_F5, XK_F5},
    {Qt::Key_F6, XK_F6},           {Qt::Key_F7, XK_F7},           {Qt::Key_F8, XK_F8},
    {Qt::Key_F9, XK_F9},           {Qt::Key_F10, XK_F10},         {Qt::Key_F11, XK_F11},
    {Qt::Key_F12, XK_F12},         {Qt::Key_F13, XK_F13},         {Qt::Key_F14, XK_F14},
}};

// For printable Latin-1 keys the X keysym equals the character code, so no table is needed:
// Qt::Key_A is 0x41 and becomes 0x61, the keysym of "a". Other keys must be in the table. Backtab
// maps to Tab there, as Shift is reported by the modifiers. Anything else, such as F15 or a
// modifier pressed alone, gives none.
std::optional<quint32> keysymOfQtKey(int key) {
  // Qt names the printable Latin-1 keys by their capital; the unshifted
  // key types the small letter.
  if (key >= 0x20 && key <= 0xff) return static_cast<quint32>(QChar(key).toLower().unicode());
  for (const QtKey& k : kSpecial) {
    if (k.key == key) return k.keysym;
  }
  return std::nullopt;
}

}  // namespace

RecordedKey recordedKeyOf(const QKeyEvent& event) {
  RecordedKey out;
  std::optional<quint32> keysym = KeyCodes::unmodifiedKeysym(event.nativeScanCode());
  if (!keysym) keysym = keysymOfQtKey(event.key());
  // Stands unless a code is found below, so a key without one comes back as unmapped rather than
  // with a default code.
  out.keyCode = KeyCodes::unmapped;
  if (keysym) {
    if (auto key = KeyCodes::fromKeysym(*keysym)) {
      out.keyCode = key->code;
      // Assigned, not merged, so this must come before the held modifiers are added, or it would
      // wipe them.
      out.modifiers = key->flags;
    }
    // Filled even when the keysym has no key code, so the characters can be present beside an
    // unmapped code.
    out.characters = KeyCodes::charactersOf(*keysym);
  }
  // Each held modifier is added to the flags the key itself brought along.
  const Qt::KeyboardModifiers held = event.modifiers();
  if (held & Qt::ShiftModifier) out.modifiers |= Modifier::Shift;
  if (held & Qt::ControlModifier) out.modifiers |= Modifier::Ctrl;
  if (held & Qt::AltModifier) out.modifiers |= Modifier::Alt;
  // Qt calls the Super (Windows) key Meta on X11.
  if (held & Qt::MetaModifier) out.modifiers |= Modifier::Super;
  if (held & Qt::KeypadModifier) out.modifiers |= Modifier::NumericPad;
  return out;
}

}  // namespace dravin
