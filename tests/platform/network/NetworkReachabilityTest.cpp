#include "platform/network/NetworkReachability.h"

#include <gtest/gtest.h>

#include "platform/network/fake/FakeNetworkReachability.h"
#include "platform/network/SystemNetworkReachability.h"

namespace dravin {
namespace {

TEST(NetworkReachability, WithoutABackendTheComputerCountsAsOnline) {
  const SystemNetworkReachability reachability(QStringLiteral("no-such-backend"));
  EXPECT_FALSE(reachability.hasBackend());
  EXPECT_TRUE(reachability.isOnline());
}

TEST(NetworkReachability, ATestCanInstallItsOwn) {
  FakeNetworkReachability offline(false);
  NetworkReachability::setShared(&offline);
  EXPECT_FALSE(NetworkReachability::shared().isOnline());
  offline.setOnline(true);
  EXPECT_TRUE(NetworkReachability::shared().isOnline());
  NetworkReachability::setShared(nullptr);
  EXPECT_NE(&NetworkReachability::shared(), &offline);
}

}  // namespace
}  // namespace dravin
