#pragma once

#include "platform/accessibilitysettings/AccessibilitySettings.h"

namespace dravin {

// Counts what was asked, for tests.
class FakeAccessibilitySettings : public AccessibilitySettings {
 public:
  void requestAccess() override { ++requests; }
  bool canOpenSettings() const override { return hasSettings; }
  bool openSettings() override {
    ++opened;
    return hasSettings;
  }

  bool hasSettings = true;
  int requests = 0;
  int opened = 0;
};

}  // namespace dravin
