#pragma once

#include <QObject>
#include <QTimer>

namespace dravin {

class DesktopNotifier;

class Accessibility;
class Account;
class Defaults;
class DeveloperHooks;
class DeveloperSwitches;
class DueSource;
class KeyTrigger;
class KeyTriggerState;
class Autostart;
class ReminderBubble;
class SourceReader;
class Tray;
class Windows;

// The application's start: how it comes up (from the tray alone or with
// the main window), then the launch steps in their fixed order over the
// windows, the tray, the capture shortcut and the services it is handed.
// Made by the composition root after all of them, started once. GUI thread.
class Shell : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    Defaults& defaults;
    Account& account;
    Autostart& autostart;
    DueSource& review;
    ReminderBubble& bubble;
    DeveloperHooks& developerHooks;
    // The launch switches the start reads itself: the reminder's.
    const DeveloperSwitches& switches;
    Accessibility& accessibility;
    KeyTriggerState& triggerState;
    SourceReader& sourceReader;
    // The capture shortcut; the launch starts it.
    KeyTrigger& trigger;
    Windows& windows;
    Tray& tray;
    // Whether this desktop shows tray items; without one the main window
    // opens at every start, and closing the last window leaves the
    // application running for the double copy.
    bool trayAvailable;
    // Where the start says, without a tray, that Dravin runs on with its
    // windows closed (once a run).
    DesktopNotifier& desktopNotifier;
  };

  // What the desktop notification says when the last window closes without a tray.
  static constexpr const char* kRunningTitle = "Dravin is still running";
  static constexpr const char* kRunningBody =
      "Pressing Ctrl+C twice still looks up the selection. Open Dravin again from the applications menu; "
      "File \u25B8 Quit Dravin ends it.";

  static constexpr int kRefreshSeconds = 600;

  explicit Shell(Parts parts, QObject* parent = nullptr);

  // The start mode, then the launch steps in their fixed order.
  void start();

  bool opensWindowAtLaunch() const { return opensWindowAtLaunch_; }

 private:
  void chooseStartMode();
  void launch();

  Parts parts_;
  bool opensWindowAtLaunch_ = false;
  bool toldRunningWithoutWindow_ = false;
  QTimer refresh_;
};

}  // namespace dravin
