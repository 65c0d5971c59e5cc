#pragma once

#include "platform/keymonitor/KeyMonitor.h"

namespace dravin {

// A key monitor for tests: presses are handed in by the test.
class FakeKeyMonitor : public KeyMonitor {
 public:
  bool install(Handler handler) override;
  bool isInstalled() const override { return static_cast<bool>(handler_); }

  // Delivers one press to the installed handler (none installed: dropped).
  void press(const KeyEvent& event);

  // How often install was called.
  int installs() const { return installs_; }

 private:
  Handler handler_;
  int installs_ = 0;
};

}  // namespace dravin
