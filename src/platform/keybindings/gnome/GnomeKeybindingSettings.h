#pragma once

#include "platform/keybindings/KeybindingSettings.h"

namespace dravin {

// GNOME's custom keybindings through GSettings: the list
// "custom-keybindings" of org.gnome.settings-daemon.plugins.media-keys, and
// each entry in the relocatable schema "...media-keys.custom-keybinding"
// at its path. gnome-settings-daemon runs their commands.
class GnomeKeybindingSettings : public KeybindingSettings {
 public:
  bool isAvailable() override;
  QStringList paths() override;
  void setPaths(const QStringList& paths) override;
  std::optional<Keybinding> read(const QString& path) override;
  void write(const QString& path, const Keybinding& keybinding) override;
  void reset(const QString& path) override;
};

}  // namespace dravin
