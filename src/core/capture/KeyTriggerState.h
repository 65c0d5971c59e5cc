#pragma once

#include <QObject>

#include "core/capture/Shortcut.h"

namespace dravin {

// What the capture shortcut depends on, shared by the trigger and the views
// that show its status: whether reading other applications is permitted,
// the shortcut in force, and a pause while the shortcut is being recorded.
// Lives on the GUI thread.
class KeyTriggerState : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool accessibilityEnabled READ accessibilityEnabled WRITE setAccessibilityEnabled NOTIFY accessibilityEnabledChanged)
  Q_PROPERTY(dravin::Shortcut shortcut READ shortcut WRITE setShortcut NOTIFY shortcutChanged)

 public:
  // The application's state starts with the accessibility bus as it is
  // then, with the stored shortcut.
  KeyTriggerState(bool accessibilityEnabled, Shortcut shortcut, QObject* parent = nullptr);

  bool accessibilityEnabled() const { return accessibilityEnabled_; }
  void setAccessibilityEnabled(bool accessibilityEnabled);
  const Shortcut& shortcut() const { return shortcut_; }
  void setShortcut(const Shortcut& shortcut);
  // True while the shortcut recorder runs; notifies nobody.
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }

 signals:
  void accessibilityEnabledChanged(bool accessibilityEnabled);
  void shortcutChanged(const dravin::Shortcut& shortcut);

 private:
  bool accessibilityEnabled_;
  Shortcut shortcut_;
  bool paused_ = false;
};

}  // namespace dravin
