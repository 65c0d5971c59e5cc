#pragma once

#include <QObject>

#include <functional>

#include "platform/keymonitor/KeyEvent.h"

class QTimer;

namespace dravin {

class Accessibility;
class Clipboard;
class KeyMonitor;
class KeyTriggerState;

// Watches the desktop's key presses for the capture shortcut once reading
// other applications is permitted, and calls its action when it fires:
// Ctrl+C twice within half a second, or one press of a custom shortcut.
// Lives on the GUI thread for the life of the process.
class KeyTrigger : public QObject {
  Q_OBJECT

 public:
  struct Fire {
    // The learner's own Ctrl+C already went to the application in front
    // (the double copy); false for a custom shortcut.
    bool copied = false;
    // The display server's time of the first press of the pair (of the
    // press itself for a custom shortcut): a copy made since belongs to it.
    quint32 pairStart = 0;
    // The display server's time of the press that fired.
    quint32 firedAt = 0;
  };
  using Action = std::function<void(const Fire&)>;

  KeyTrigger(KeyMonitor& monitor, Accessibility& accessibility, Clipboard& clipboard, const KeyTriggerState& state,
             Action onTrigger, QObject* parent = nullptr);

  // Installs the key monitor now when permitted; otherwise checks the
  // permission every second and, the first time it is there, installs the
  // monitor and runs `onAccessibilityEnabled` once. Installing starts the clipboard's and
  // the accessibility bus's watches too.
  void start(std::function<void()> onAccessibilityEnabled);

  bool isInstalled() const { return installed_; }
  bool isWaitingForAccessibility() const;

 private:
  void install();
  void handle(const KeyEvent& event);

  KeyMonitor& monitor_;
  Accessibility& accessibility_;
  Clipboard& clipboard_;
  const KeyTriggerState& state_;
  Action onTrigger_;
  QTimer* accessibilityTimer_ = nullptr;
  bool installed_ = false;
  // The pending first Ctrl+C of a pair.
  bool pending_ = false;
  quint32 lastCtrlC_ = 0;
};

}  // namespace dravin
