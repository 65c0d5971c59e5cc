#include "platform/keymonitor/KeyMonitor.h"

#include "platform/keymonitor/x11/X11KeyMonitor.h"

namespace dravin {

namespace {
KeyMonitor* gOverride = nullptr;
}

KeyMonitor& KeyMonitor::shared() {
  if (gOverride != nullptr) return *gOverride;
  static X11KeyMonitor monitor;
  return monitor;
}

void KeyMonitor::setShared(KeyMonitor* monitor) { gOverride = monitor; }

}  // namespace dravin
