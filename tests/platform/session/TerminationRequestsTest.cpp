/*
 * Raises real termination signals in the test process and checks that they come out as Qt signals
 * in the order raised.
 */
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

#include "platform/session/TerminationRequests.h"

namespace dravin {
namespace {

TEST(TerminationRequests, ASignalToEndArrivesOnTheEventLoop) {
  // Must exist before the raise, since the default action of these signals ends the process.
  TerminationRequests requests;
  QSignalSpy requested(&requests, &TerminationRequests::requested);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::raise(signal);
  // qWaitFor runs the event loop while it waits, which delivery depends on.
  ASSERT_TRUE(QTest::qWaitFor([&] { return requested.count() == 3; }, 10000));
  EXPECT_EQ(requested.at(0).at(0).toInt(), SIGTERM);
  EXPECT_EQ(requested.at(1).at(0).toInt(), SIGINT);
  EXPECT_EQ(requested.at(2).at(0).toInt(), SIGHUP);
}

}  // namespace
}  // namespace dravin
