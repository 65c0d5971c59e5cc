/*
 * Counts every install, keeps the latest handler and passes handed-in presses straight to it.
 */
#include "platform/keymonitor/fake/FakeKeyMonitor.h"

namespace dravin {

bool FakeKeyMonitor::install(Handler handler) {
  ++installs_;
  handler_ = std::move(handler);
  return true;
}

void FakeKeyMonitor::press(const KeyEvent& event) {
  if (handler_) handler_(event);
}

}  // namespace dravin
