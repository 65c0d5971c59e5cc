#pragma once

#include <QString>

#include <optional>

namespace dravin {

// "Check for Updates…": what the menu, the settings window and the tray
// panel all reach. An updater never downloads or runs code itself.
class Updater {
 public:
  virtual ~Updater() = default;
  // A line to show the learner when the check itself shows nothing.
  virtual std::optional<QString> checkForUpdates() = 0;
};

}  // namespace dravin
