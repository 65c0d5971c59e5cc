#pragma once

#include <QString>

#include <optional>

#include "platform/keymonitor/ShortcutBinding.h"

namespace dravin {

class KeybindingSettings;

// The capture shortcut as one custom keybinding of the desktop's keyboard
// settings (GNOME), running `dravin --capture=<key>:<modifiers>`, which
// hands the capture to the running instance. The learner's own keybindings
// are never touched: ours is appended to the list, and only ours is
// removed. It is added only with the learner's consent (`add`); when the
// learner changes or clears the shortcut it is removed again, and a new one
// waits for their consent.
class CaptureKeybinding : public ShortcutBinding {
 public:
  // The settings path of our entry.
  static const QString& path();

  // `program`: the absolute path of our executable, for the command.
  CaptureKeybinding(KeybindingSettings& settings, QString program);

  // The desktop's accelerator of a combination ("<Super><Alt>l").
  static std::optional<QString> accelerator(const BoundKey& key);
  // The command our keybinding runs for a combination.
  QString command(const BoundKey& key) const;
  // The combination a `--capture=` value names.
  static std::optional<BoundKey> fromArgument(const QString& value);

  bool isAvailable();
  // Whether our keybinding is in the desktop's settings, for this combination.
  bool isAdded(const BoundKey& key);
  // With the learner's consent: writes our keybinding for `key` and appends
  // it to the list. False for Ctrl+C (it would stop every application's
  // copy) or a key the desktop cannot name.
  bool add(const BoundKey& key);

  // ShortcutBinding: keeps ours only when it already is for `key`;
  // otherwise removes it (a changed shortcut asks for consent again).
  bool bind(const BoundKey& key) override;
  void unbind() override;

 private:
  KeybindingSettings& settings_;
  QString program_;
};

}  // namespace dravin
