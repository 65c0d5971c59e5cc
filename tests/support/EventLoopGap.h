#pragma once

#include <QTimer>

#include <time.h>

#include <algorithm>
#include <chrono>

namespace dravin::test {

// The longest stretch the GUI thread worked between two turns of its event
// loop while this lives: a zero timer notes each turn. Measured in the
// thread's own processor time, so that a machine busy with other work does
// not lengthen it, and in wall time for the record.
class EventLoopGap {
 public:
  EventLoopGap() {
    lastCpu_ = cpuNow();
    lastWall_ = std::chrono::steady_clock::now();
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
    timer_.start();
  }

  std::chrono::microseconds longest() {
    turn();
    return longestCpu_;
  }
  std::chrono::microseconds longestWall() {
    turn();
    return longestWall_;
  }

 private:
  static std::chrono::microseconds cpuNow() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::nanoseconds(now.tv_nsec));
  }
  void turn() {
    const auto cpu = cpuNow();
    const auto wall = std::chrono::steady_clock::now();
    longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
    longestWall_ = std::max(longestWall_, std::chrono::duration_cast<std::chrono::microseconds>(wall - lastWall_));
    lastCpu_ = cpu;
    lastWall_ = wall;
  }

  QTimer timer_;
  std::chrono::microseconds lastCpu_{};
  std::chrono::steady_clock::time_point lastWall_;
  std::chrono::microseconds longestCpu_{};
  std::chrono::microseconds longestWall_{};
};

}  // namespace dravin::test
