#pragma once

namespace dravin {

// "Check for Updates…": what the menu, the settings window and the tray
// panel all reach. An updater never downloads or runs code itself.
class Updater {
 public:
  virtual ~Updater() = default;
  virtual void checkForUpdates() = 0;
};

}  // namespace dravin
