#include "core/capture/KeyTriggerState.h"

#include "platform/accessibility/Accessibility.h"

namespace dravin {

namespace {
KeyTriggerState* gOverride = nullptr;
}

KeyTriggerState::KeyTriggerState(bool trusted, Shortcut shortcut, QObject* parent)
    : QObject(parent), trusted_(trusted), shortcut_(std::move(shortcut)) {}

KeyTriggerState& KeyTriggerState::shared() {
  if (gOverride != nullptr) return *gOverride;
  static KeyTriggerState* state = new KeyTriggerState(Accessibility::shared().isBusEnabled(), Shortcut::current());
  return *state;
}

void KeyTriggerState::setShared(KeyTriggerState* state) { gOverride = state; }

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
