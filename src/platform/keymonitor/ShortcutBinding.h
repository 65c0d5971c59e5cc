#pragma once

#include <QString>

namespace dravin {

// A one-press combination in the numbering of a stored shortcut
// (KeyCodes.h, Modifier in KeyEvent.h).
struct BoundKey {
  quint16 keyCode = 0;
  quint32 modifiers = 0;  // Modifier::Held flags only
  QString display;        // "Super+Alt+L"
  bool operator==(const BoundKey&) const = default;
};

// A shortcut that the desktop watches for us where no client may see the
// keys of another (Wayland): a portal's global shortcut or a keybinding of
// the desktop's settings. Its key monitor reports each activation as one
// press of the bound combination, so the key trigger treats it as the
// custom shortcut it is.
class ShortcutBinding {
 public:
  virtual ~ShortcutBinding() = default;

  // Asks the desktop to watch for `key` instead of what was bound before;
  // false when it cannot (no portal, no consent for the settings).
  virtual bool bind(const BoundKey& key) = 0;
  // Gives the desktop's shortcut up (the learner went back to Ctrl+C twice).
  virtual void unbind() = 0;
};

}  // namespace dravin
