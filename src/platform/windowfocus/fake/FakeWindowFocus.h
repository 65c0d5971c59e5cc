#pragma once

#include "platform/windowfocus/WindowFocus.h"

namespace dravin {

// The desktop's focus as a test sets it, and presses the test makes.
class FakeWindowFocus : public WindowFocus {
 public:
  quint64 focused() override { return focused_; }
  void focus(quint64 window) override {
    focused_ = window;
    ++focusCalls;
  }
  void showOnEveryDesktop(quint64 window) override { everyDesktop = window; }
  bool watchPresses(PressHandler handler) override {
    handler_ = std::move(handler);
    return true;
  }
  void stopWatchingPresses() override { handler_ = nullptr; }

  void setFocused(quint64 window) { focused_ = window; }
  bool watching() const { return static_cast<bool>(handler_); }
  // A press at `at` (device pixels), as the desktop would report it.
  void press(QPoint at) {
    if (handler_) handler_(at);
  }

  int focusCalls = 0;
  quint64 everyDesktop = 0;

 private:
  quint64 focused_ = 0;
  PressHandler handler_;
};

}  // namespace dravin
