#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <vector>

#include "platform/network/NetworkReachability.h"

namespace dravin {

// A reachability that says what it is told (tests). `report` plays one
// report of the system to every watcher, the same state again included.
class FakeNetworkReachability : public NetworkReachability {
 public:
  explicit FakeNetworkReachability(bool online = true) : online_(online) {}
  bool isOnline() const override { return online_.load(); }
  void setOnline(bool online) { online_.store(online); }

  void watch(QObject* context, Report report) const override { watchers_.push_back({context, std::move(report)}); }

  void report(bool online) {
    setOnline(online);
    for (const Watcher& w : watchers_) {
      if (w.context) w.report(online);
    }
  }

 private:
  struct Watcher {
    QPointer<QObject> context;
    Report report;
  };
  std::atomic<bool> online_;
  mutable std::vector<Watcher> watchers_;
};

}  // namespace dravin
