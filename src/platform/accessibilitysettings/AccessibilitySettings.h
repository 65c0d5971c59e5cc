#pragma once

namespace dravin {

// The desktop's switch for its accessibility support, which lets Dravin
// read other applications, and the desktop's own settings page for it.
class AccessibilitySettings {
 public:
  virtual ~AccessibilitySettings() = default;

  // Asks the desktop to switch its accessibility support on. Nothing comes
  // back: the capture road sees the switch when it is on.
  virtual void requestAccess() = 0;
  // Whether this desktop has a settings page that openSettings shows.
  virtual bool canOpenSettings() const = 0;
  // Opens that page; false when it could not be started.
  virtual bool openSettings() = 0;
};

}  // namespace dravin
