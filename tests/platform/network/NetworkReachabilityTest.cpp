/*
 * Checks the online answer of the system's reachability object and of the settable fake.
 */
#include "platform/network/NetworkReachability.h"

#include <gtest/gtest.h>

#include "platform/network/fake/FakeNetworkReachability.h"
#include "platform/network/SystemNetworkReachability.h"

namespace dravin {
namespace {

TEST(NetworkReachability, WithoutABackendTheComputerCountsAsOnline) {
  // With no backend of this name there is nothing to ask, and the answer falls to online rather
  // than offline.
  const SystemNetworkReachability reachability(QStringLiteral("no-such-backend"));
  EXPECT_FALSE(reachability.hasBackend());
  EXPECT_TRUE(reachability.isOnline());
}

TEST(NetworkReachability, ATestsFakeAnswersAsItIsSet) {
  FakeNetworkReachability offline(false);
  // Reading through the interface shows that a later setOnline reaches code that holds just the
  // base type.
  const NetworkReachability& reachability = offline;
  EXPECT_FALSE(reachability.isOnline());
  offline.setOnline(true);
  EXPECT_TRUE(reachability.isOnline());
}

}  // namespace
}  // namespace dravin
