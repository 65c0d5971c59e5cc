#pragma once

#include <QList>

#include "platform/keymonitor/KeyMonitor.h"

namespace dravin {

// Several monitors as one: a Wayland session sees its presses through
// more than one road (an XWayland window's keys, a desktop shortcut's
// activations). Every press of each goes to the one handler.
class CombinedKeyMonitor : public KeyMonitor {
 public:
  explicit CombinedKeyMonitor(QList<KeyMonitor*> monitors) : monitors_(std::move(monitors)) {}

  // True when at least one of them runs.
  bool install(Handler handler) override {
    bool any = false;
    for (KeyMonitor* m : monitors_) any = m->install(handler) || any;
    return any;
  }
  bool isInstalled() const override {
    for (const KeyMonitor* m : monitors_) {
      if (m->isInstalled()) return true;
    }
    return false;
  }

 private:
  QList<KeyMonitor*> monitors_;
};

}  // namespace dravin
