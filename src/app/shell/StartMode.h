#pragma once

namespace dravin {

// How a launch comes up: from the tray alone, or with the main window open
// at the end of the launch.
struct StartMode {
  bool opensWindow = true;

  bool operator==(const StartMode&) const = default;

  // Tray-only exactly when the application launched before, may read other
  // applications and needs no sign-in. `needsSignIn` is asked only then.
  // Without a tray on this desktop the window always opens, so the
  // application is never invisible.
  template <class NeedsSignIn>
  static StartMode decide(bool launchedBefore, bool accessibilityEnabled, NeedsSignIn&& needsSignIn, bool trayAvailable) {
    StartMode mode;
    if (launchedBefore && accessibilityEnabled) {
      mode.opensWindow = needsSignIn();
    }
    if (!trayAvailable) mode.opensWindow = true;
    return mode;
  }
};

}  // namespace dravin
