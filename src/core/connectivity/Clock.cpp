/*
 * Keeps each waiting piece of work as a timer filed under its ticket, which leaves the map on
 * firing or on cancelling.
 */
#include "core/connectivity/Clock.h"

#include <QTimer>

namespace dravin {

TimerClock::TimerClock(QObject* parent) : QObject(parent) {}

Clock::Ticket TimerClock::after(std::chrono::milliseconds delay, std::function<void()> work) {
  const Ticket ticket = next_++;
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer, &QTimer::timeout, this, [this, ticket, work = std::move(work)] {
    // The ticket is retired before the work runs, so the work may schedule anew or cancel its own
    // ticket harmlessly. The timer is still emitting here, hence deleteLater() in cancel().
    cancel(ticket);
    work();
  });
  timers_.emplace(ticket, timer);
  timer->start(delay);
  return ticket;
}

void TimerClock::cancel(Ticket ticket) {
  const auto it = timers_.find(ticket);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

}  // namespace dravin
