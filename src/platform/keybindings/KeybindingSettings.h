#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dravin {

// One custom keybinding of the desktop's keyboard settings: a combination
// that runs a command.
struct Keybinding {
  QString name;
  QString command;
  QString binding;  // the desktop's accelerator, "<Super><Alt>l"
  bool operator==(const Keybinding&) const = default;
};

// The desktop's list of custom keybindings (GNOME's media-keys settings):
// each is kept under a settings path, and the list of paths says which are
// in force. Everything here belongs to the learner except the entry we add.
class KeybindingSettings {
 public:
  virtual ~KeybindingSettings() = default;

  // Whether this desktop keeps custom keybindings where we can reach them.
  virtual bool isAvailable() = 0;
  // The paths of the keybindings in force, in the desktop's order.
  virtual QStringList paths() = 0;
  virtual void setPaths(const QStringList& paths) = 0;
  // The keybinding kept under a path; nothing when none is written there.
  virtual std::optional<Keybinding> read(const QString& path) = 0;
  virtual void write(const QString& path, const Keybinding& keybinding) = 0;
  // Clears what a path holds.
  virtual void reset(const QString& path) = 0;
};

}  // namespace dravin
