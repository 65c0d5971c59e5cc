#pragma once

#include <functional>

class QObject;

namespace dravin {

// Whether this computer has a network connection at all. It does not tell
// whether a given host can be reached: a failed transfer while this reports
// a connection is an ordinary transfer failure, while one without a
// connection is "not connected", the one transfer failure the learner is told.
class NetworkReachability {
 public:
  virtual ~NetworkReachability() = default;

  // False only when the system positively reports no connection; when it
  // cannot tell, the computer counts as online.
  virtual bool isOnline() const = 0;

  // Calls `report` on the GUI thread with the connection state each time the
  // system reports a change, for as long as `context` lives. A layer that
  // cannot watch never calls it.
  using Report = std::function<void(bool online)>;
  virtual void watch(QObject* context, Report report) const = 0;
};

}  // namespace dravin
