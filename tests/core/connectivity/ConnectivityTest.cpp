/*
 * Drives Connectivity with a fake reachability source and a clock moved by hand, so its two-second
 * offline delay is checked to the millisecond without waiting. Reports go into the fake, the clock
 * is advanced, and the outcome is read through isOnline() or the onlineChanged signal. The last
 * test runs the real TimerClock instead and needs a turning event loop.
 */
#include "core/connectivity/Connectivity.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "platform/network/fake/FakeNetworkReachability.h"
#include "platform/network/SystemNetworkReachability.h"
#include "support/FakeClock.h"

namespace dravin {
namespace {

using std::chrono::milliseconds;

struct Report {
  int atMs;
  bool online;
};

struct Expectation {
  int atMs;
  bool online;
};

struct Case {
  const char* name;
  bool startsOnline;
  // Both lists must be in rising time order, because the loop in the test walks each of them once
  // while the clock moves forward.
  std::vector<Report> reports;
  std::vector<Expectation> expected;
};

TEST(Connectivity, GoesOfflineOnlyTwoSecondsAfterTheLastOfflineReport) {
  // An offline report during the wait restarts it: reports at 0 and 1500 ms end at 3500. An online
  // report cancels it: the drops from 100 to 1800 ms and from 2500 to 4000 ms last 1700 and 1500
  // ms, so neither shows.
  const Case cases[] = {
      {"offline at 0 stays online until 2.0 s", true, {{0, false}}, {{0, true}, {1900, true}, {1999, true}, {2000, false}}},
      {"reports at 0 and 1.5 s go offline at 3.5 s", true, {{0, false}, {1500, false}},
       {{2000, true}, {3499, true}, {3500, false}}},
      {"online at 1 s cancels the wait", true, {{0, false}, {1000, true}}, {{1000, true}, {2000, true}, {10000, true}}},
      {"coming back online shows at once", true, {{0, false}, {5000, true}}, {{2000, false}, {4999, false}, {5000, true}}},
      {"a system that starts offline is reported 2 s later", false, {}, {{0, true}, {1999, true}, {2000, false}}},
      {"an offline report while offline changes nothing", true, {{0, false}, {3000, false}},
       {{2000, false}, {3000, false}, {6000, false}}},
      {"a drop shorter than 2 s never shows", true, {{100, false}, {1800, true}, {2500, false}, {4000, true}},
       {{1900, true}, {2600, true}, {4100, true}, {9000, true}}},
  };
  for (const Case& c : cases) {
    test::FakeClock clock;
    FakeNetworkReachability reachability(c.startsOnline);
    Connectivity connectivity(reachability, clock);
    std::size_t next = 0;
    for (const Expectation& e : c.expected) {
      // Reports due at the checked time go in before the check, so an online report at 5000 ms
      // already counts at 5000.
      while (next < c.reports.size() && c.reports[next].atMs <= e.atMs) {
        clock.advanceTo(milliseconds(c.reports[next].atMs));
        reachability.report(c.reports[next].online);
        ++next;
      }
      clock.advanceTo(milliseconds(e.atMs));
      EXPECT_EQ(connectivity.isOnline(), e.online) << c.name << " at " << e.atMs << " ms";
    }
  }
}

TEST(Connectivity, TellsItsWatchersOnlyOfRealChanges) {
  test::FakeClock clock;
  FakeNetworkReachability reachability(true);
  Connectivity connectivity(reachability, clock);
  std::vector<bool> seen;
  QObject::connect(&connectivity, &Connectivity::onlineChanged, [&](bool online) { seen.push_back(online); });
  reachability.report(true);
  reachability.report(false);
  clock.advanceTo(milliseconds(2000));
  reachability.report(false);
  clock.advanceTo(milliseconds(5000));
  reachability.report(true);
  reachability.report(true);
  // Five reports give two signals, since the first, third and fifth repeat the state already held.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(Connectivity, WithoutAReachabilityBackendTheComputerIsOnline) {
  test::FakeClock clock;
  const SystemNetworkReachability none(QStringLiteral("no-such-backend"));
  Connectivity connectivity(none, clock);
  clock.advanceTo(milliseconds(60000));
  EXPECT_TRUE(connectivity.isOnline());
  // No wait is left running that could still turn the state offline later.
  EXPECT_FALSE(clock.hasPendingWork());
}

TEST(Connectivity, TheTimerClockRunsWorkOnceAndDropsCancelledWork) {
  TimerClock clock;
  int ran = 0;
  int dropped = 0;
  clock.after(milliseconds(1), [&] { ++ran; });
  const Clock::Ticket cancelled = clock.after(milliseconds(1), [&] { ++dropped; });
  clock.cancel(cancelled);
  bool done = false;
  // Due after both 1 ms items, this one marks the point at which the counters can be read.
  clock.after(milliseconds(5), [&] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(dropped, 0);
}

}  // namespace
}  // namespace dravin
