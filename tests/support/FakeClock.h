#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include "core/connectivity/Clock.h"

namespace dravin::test {

// A clock that moves only when the test says so: `advanceTo` runs, in time
// order, all work that falls due up to that moment.
class FakeClock : public Clock {
 public:
  Ticket after(std::chrono::milliseconds delay, std::function<void()> work) override {
    const Ticket ticket = next_++;
    due_.emplace(std::pair{now_ + delay, ticket}, std::move(work));
    return ticket;
  }

  void cancel(Ticket ticket) override {
    for (auto it = due_.begin(); it != due_.end(); ++it) {
      if (it->first.second == ticket) {
        due_.erase(it);
        return;
      }
    }
  }

  void advanceTo(std::chrono::milliseconds moment) {
    while (!due_.empty() && due_.begin()->first.first <= moment) {
      auto node = due_.extract(due_.begin());
      now_ = node.key().first;
      node.mapped()();
    }
    now_ = moment;
  }

  std::chrono::milliseconds now() const { return now_; }
  bool hasPendingWork() const { return !due_.empty(); }

 private:
  std::chrono::milliseconds now_{0};
  Ticket next_ = 1;
  std::map<std::pair<std::chrono::milliseconds, Ticket>, std::function<void()>> due_;
};

}  // namespace dravin::test
