/*
 * Measures how late a repeating timer fires on the event loop of the thread it lives on. The
 * constructor arms it only if debug output is on at that moment.
 */
#include "platform/logging/LoopWatch.h"

#include "platform/logging/Log.h"

namespace dravin {

LoopWatch::LoopWatch(QObject* parent) : QObject(parent) {
  if (!lcEventLoop().isDebugEnabled()) return;
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, &LoopWatch::tick);
  since_.start();
  timer_.start();
}

void LoopWatch::tick() {
  const qint64 gap = since_.restart();
  if (gap >= kHeldMs) {
    qCWarning(lcEventLoop, "event loop: held for %lld ms", static_cast<long long>(gap));
  }
  // A gap of 120 ms is logged twice, as the warning above and here; one of 12 ms only here.
  if (gap >= kLoggedGapMs) qCDebug(lcEventLoop, "event loop: gap %lld ms", static_cast<long long>(gap));
}

}  // namespace dravin
