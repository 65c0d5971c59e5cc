/*
 * Reports the failure at the line of the test that waited, then ends the process without returning
 * to it.
 */
#include "support/Wait.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

namespace dravin::test::detail {

void taskDidNotFinish(std::chrono::milliseconds limit, const std::source_location& where) {
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
      << "the task waited for here did not finish within " << limit.count() << " ms";
  std::fprintf(stderr, "test: giving up on the rest of this binary: the task still runs over the test's objects\n");
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit runs no destructors or exit handlers and need not flush streams, hence the flushes
  // above.
  std::_Exit(1);
}

}  // namespace dravin::test::detail
