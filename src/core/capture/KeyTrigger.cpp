#include "core/capture/KeyTrigger.h"

#include <QTimer>

#include "core/capture/KeyTriggerState.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/KeyMonitor.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

// Two presses of Ctrl+C closer than this are a double copy.
constexpr quint32 kPairWindowMs = 500;
constexpr int kAccessibilityPollMs = 1000;

}  // namespace

KeyTrigger::KeyTrigger(KeyMonitor& monitor, Accessibility& accessibility, Clipboard& clipboard,
                       const KeyTriggerState& state, Action onTrigger, QObject* parent)
    : QObject(parent),
      monitor_(monitor),
      accessibility_(accessibility),
      clipboard_(clipboard),
      state_(state),
      onTrigger_(std::move(onTrigger)) {}

bool KeyTrigger::isWaitingForAccessibility() const { return accessibilityTimer_ != nullptr && accessibilityTimer_->isActive(); }

void KeyTrigger::start(std::function<void()> onAccessibilityEnabled) {
  if (accessibility_.isBusEnabled()) {
    install();
    return;
  }
  accessibilityTimer_ = new QTimer(this);
  accessibilityTimer_->setInterval(kAccessibilityPollMs);
  connect(accessibilityTimer_, &QTimer::timeout, this, [this, onAccessibilityEnabled = std::move(onAccessibilityEnabled)] {
    if (!accessibility_.isBusEnabled()) return;
    accessibilityTimer_->stop();
    install();
    if (onAccessibilityEnabled) onAccessibilityEnabled();
  });
  accessibilityTimer_->start();
}

void KeyTrigger::install() {
  if (installed_) return;
  // The road's watches run from now on: the first capture must already see
  // the learner's copy and know where the focus went.
  clipboard_.start();
  accessibility_.start();
  if (!monitor_.install([this](const KeyEvent& event) { handle(event); })) return;
  installed_ = true;
  qCInfo(lcApp, "key monitor installed");
}

void KeyTrigger::handle(const KeyEvent& event) {
  const KeyTriggerState& state = state_;
  if (state.paused() || event.isRepeat) return;
  const Shortcut& shortcut = state.shortcut();

  if (shortcut == Shortcut::standard()) {
    // Shift, Alt, Super, Caps Lock, or a keypad or function key's own flag
    // make a press something else than a plain Ctrl+C.
    const bool counted =
        event.keyCode == KeyCodes::keyC && (event.modifiers & Modifier::DeviceIndependent) == Modifier::Ctrl;
    if (!counted) {
      pending_ = false;
      return;
    }
    // Unsigned difference: the server's clock wraps.
    if (pending_ && event.time - lastCtrlC_ < kPairWindowMs) {
      pending_ = false;
      qCInfo(lcApp, "key trigger fired");
      onTrigger_(Fire{true, lastCtrlC_, event.time});
    } else {
      pending_ = true;
      lastCtrlC_ = event.time;
    }
    return;
  }

  // A custom shortcut fires on one press; locks (Caps Lock) do not matter.
  if (event.keyCode == shortcut.keyCode && (event.modifiers & Modifier::Held) == shortcut.modifiers) {
    qCInfo(lcApp, "key trigger fired");
    onTrigger_(Fire{false, event.time, event.time});
  }
}

}  // namespace dravin
