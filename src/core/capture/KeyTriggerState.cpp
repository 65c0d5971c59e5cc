/*
 * Setters that signal only a real change, and only after storing it, so a slot reading the state
 * back sees the new value.
 */
#include "core/capture/KeyTriggerState.h"

namespace dravin {

KeyTriggerState::KeyTriggerState(bool accessibilityEnabled, Shortcut shortcut, QObject* parent)
    : QObject(parent), accessibilityEnabled_(accessibilityEnabled), shortcut_(std::move(shortcut)) {}

void KeyTriggerState::setAccessibilityEnabled(bool accessibilityEnabled) {
  if (accessibilityEnabled_ == accessibilityEnabled) return;
  accessibilityEnabled_ = accessibilityEnabled;
  emit accessibilityEnabledChanged(accessibilityEnabled_);
}

void KeyTriggerState::setShortcut(const Shortcut& shortcut) {
  // Equality includes the display text, so a new label for the same keys notifies too.
  if (shortcut_ == shortcut) return;
  shortcut_ = shortcut;
  emit shortcutChanged(shortcut_);
}

}  // namespace dravin
