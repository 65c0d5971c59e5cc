/*
 * Holds the path list and the entries separately, as the interface does, so a test can set up an
 * entry that is unlisted or a path without an entry.
 */
#pragma once

#include <QHash>

#include "platform/keybindings/KeybindingSettings.h"

namespace dravin {

// Keybinding settings in memory for tests.
class FakeKeybindingSettings : public KeybindingSettings {
 public:
  bool available = true;
  QStringList list;
  QHash<QString, Keybinding> entries;
  int listWrites = 0;

  bool isAvailable() override { return available; }
  QStringList paths() override { return list; }
  void setPaths(const QStringList& paths) override {
    list = paths;
    // Counts calls, even when the list is unchanged.
    ++listWrites;
  }
  std::optional<Keybinding> read(const QString& path) override {
    auto it = entries.constFind(path);
    // Only a missing path gives nothing; an entry with empty fields is returned.
    if (it == entries.constEnd()) return std::nullopt;
    return *it;
  }
  void write(const QString& path, const Keybinding& keybinding) override { entries.insert(path, keybinding); }
  void reset(const QString& path) override { entries.remove(path); }
};

}  // namespace dravin
