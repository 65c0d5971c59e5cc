#include "core/capture/KeyTriggerState.h"

namespace dravin {

KeyTriggerState::KeyTriggerState(bool trusted, Shortcut shortcut, QObject* parent)
    : QObject(parent), trusted_(trusted), shortcut_(std::move(shortcut)) {}

void KeyTriggerState::setTrusted(bool trusted) {
  if (trusted_ == trusted) return;
  trusted_ = trusted;
  emit trustedChanged(trusted_);
}

void KeyTriggerState::setShortcut(const Shortcut& shortcut) {
  if (shortcut_ == shortcut) return;
  shortcut_ = shortcut;
  emit shortcutChanged(shortcut_);
}

}  // namespace dravin
