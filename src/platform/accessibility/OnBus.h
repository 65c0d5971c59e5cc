#pragma once

#include <QFuture>
#include <QPromise>

#include <memory>
#include <type_traits>

#include <qcoro/qcorofuture.h>

#include "platform/accessibility/Accessibility.h"

namespace dravin {

// Runs `work` where the accessibility layer's calls may wait
// (Accessibility::runOnBus); its result, which a coroutine awaits on its
// own thread while that thread's event loop goes on (`co_await` a named
// future: a temporary in the awaited expression trips GCC 12). An element
// that `work` hands back may be held anywhere; its calls go to the bus's
// thread.
template <class Work, class Result = std::invoke_result_t<Work&>>
QFuture<Result> onBus(Accessibility& accessibility, Work work) {
  auto promise = std::make_shared<QPromise<Result>>();
  QFuture<Result> future = promise->future();
  promise->start();
  accessibility.runOnBus([promise, work = std::move(work)]() mutable {
    promise->addResult(work());
    promise->finish();
  });
  return future;
}

}  // namespace dravin
