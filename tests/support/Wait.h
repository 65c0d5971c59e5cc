#pragma once

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>
#include <variant>

namespace dravin::test {

// How long a test waits for a task when it names no limit of its own: well
// beyond any limit of the code under test, so reaching it means a hang.
inline constexpr std::chrono::milliseconds kTaskLimit{60'000};

namespace detail {
// Fails the running test at `where` and ends the test binary: the task still
// runs and refers to the test's objects, so the test cannot go on.
[[noreturn]] void taskDidNotFinish(std::chrono::milliseconds limit, const std::source_location& where);
}  // namespace detail

// Runs the event loop until `task` has finished and returns its result, as
// QCoro::waitFor does, but never for longer than `limit`: a task that has not
// finished by then fails the test with the place of the wait and ends the
// binary instead of hanging it.
template <class T>
T waitFor(QCoro::Task<T> task, std::chrono::milliseconds limit = kTaskLimit,
          std::source_location where = std::source_location::current()) {
  using Result = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  std::optional<Result> result;
  QEventLoop loop;
  auto run = [&]() -> QCoro::Task<> {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      result.emplace();
    } else {
      result.emplace(co_await std::move(task));
    }
    loop.quit();
  };
  auto running = run();
  if (!result) {
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [limit, where] { detail::taskDidNotFinish(limit, where); });
    deadline.start(limit);
    loop.exec();
  }
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace dravin::test
