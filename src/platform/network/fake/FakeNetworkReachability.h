#pragma once

#include <atomic>

#include "platform/network/NetworkReachability.h"

namespace dravin {

// A reachability that says what it is told (tests).
class FakeNetworkReachability : public NetworkReachability {
 public:
  explicit FakeNetworkReachability(bool online = true) : online_(online) {}
  bool isOnline() const override { return online_.load(); }
  void setOnline(bool online) { online_.store(online); }

 private:
  std::atomic<bool> online_;
};

}  // namespace dravin
