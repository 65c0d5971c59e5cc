#pragma once

#include <chrono>
#include <functional>

#include "app/gallery/Gallery.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/Shortcut.h"
#include "core/connectivity/Clock.h"
#include "core/connectivity/Connectivity.h"
#include "platform/network/fake/FakeNetworkReachability.h"
#include "support/Services.h"

namespace dravin::test {

// A clock on which every wait is over at once: a connectivity over it is
// offline from its first report.
class InstantClock : public Clock {
 public:
  Ticket after(std::chrono::milliseconds, std::function<void()> work) override {
    work();
    return 0;
  }
  void cancel(Ticket) override {}
};

// What the gallery's samples stand on: the test services, an offline
// connectivity and a shortcut state of their own. Header-only, so that
// tools/screens draws over the same parts as the golden-picture test.
class LookFixtures {
 public:
  Gallery::Fixtures gallery() { return Gallery::Fixtures{offline, keyState, services.defaults, services.analytics}; }

  Services services;
  FakeNetworkReachability offlineReachability{false};
  InstantClock clock;
  Connectivity offline{offlineReachability, clock};
  KeyTriggerState keyState{true, Shortcut::standard()};
};

}  // namespace dravin::test
