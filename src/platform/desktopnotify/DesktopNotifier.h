#pragma once

#include <QString>

namespace dravin {

// A notification the desktop shows outside our windows (a bubble, a line
// in its message list).
class DesktopNotifier {
 public:
  virtual ~DesktopNotifier() = default;
  // False when the desktop has no notification service or refused it.
  virtual bool notify(const QString& title, const QString& body) = 0;
};

}  // namespace dravin
