#pragma once

#include "platform/updates/Updater.h"

namespace dravin {

// Counts the checks for updates.
class FakeUpdater : public Updater {
 public:
  int checks = 0;
  std::optional<QString> checkForUpdates() override {
    ++checks;
    return std::nullopt;
  }
};

}  // namespace dravin
