#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <map>

class QTimer;

namespace dravin {

// Delayed work on the GUI thread, behind an interface so that rules which
// wait (the offline debounce) are tested on a clock the test moves by hand.
class Clock {
 public:
  using Ticket = quint64;

  virtual ~Clock() = default;

  // Runs `work` once, `delay` from now, on the GUI thread.
  virtual Ticket after(std::chrono::milliseconds delay, std::function<void()> work) = 0;
  // Drops work that has not run yet; a ticket that already ran, or 0, is ignored.
  virtual void cancel(Ticket ticket) = 0;
};

// The real clock: one single-shot timer per piece of work, on the
// monotonic clock, so a change of the wall clock moves nothing.
class TimerClock : public QObject, public Clock {
  Q_OBJECT

 public:
  explicit TimerClock(QObject* parent = nullptr);

  Ticket after(std::chrono::milliseconds delay, std::function<void()> work) override;
  void cancel(Ticket ticket) override;

 private:
  std::map<Ticket, QTimer*> timers_;
  Ticket next_ = 1;
};

}  // namespace dravin
