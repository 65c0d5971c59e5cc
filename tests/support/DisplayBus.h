#pragma once

#include <QString>

namespace dravin::test {

// Makes sure the process has an X display and a session D-Bus of its own.
// scripts/test already provides both (Xvfb and dbus-run-session); a test
// binary started by hand gets a private Xvfb and dbus-daemon from here,
// which end when the process ends, however it ends. Call before the first
// use of either.
class DisplayBus {
 public:
  // False, with the reason in error(), when neither could be had.
  static bool ensure();
  static QString error();
};

}  // namespace dravin::test
