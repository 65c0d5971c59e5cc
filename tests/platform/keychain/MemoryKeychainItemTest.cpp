/*
 * Checks the in-memory keychain item that stands in for a real keychain: writing replaces the
 * stored data, and injected faults come back from reads and writes unchanged.
 */
#include "platform/keychain/fake/MemoryKeychainItem.h"

#include <gtest/gtest.h>

#include "support/KeychainChecks.h"

namespace dravin {
namespace {

TEST(KeychainItem, WriteReplacesTheDataAndAddsWhenNothingWasThere) {
  MemoryKeychainItem item(QStringLiteral("dravin.appAccountToken"));
  test::expectWriteReplacesTheData(item, "last");
  EXPECT_EQ(item.addCount(), 3);
}

TEST(KeychainItem, InjectedFaultsAreReportedAsTheyAre) {
  MemoryKeychainItem item(QStringLiteral("a"));
  item.setStored(QByteArray("kept"));
  for (const KeychainStatus fault : {KeychainStatus::Locked, KeychainStatus::Denied, KeychainStatus::NoService}) {
    item.failReads(fault);
    item.failWrites(fault);
    EXPECT_EQ(item.read().status, fault) << keychainStatusName(fault);
    EXPECT_EQ(item.write("new"), fault) << keychainStatusName(fault);
  }
  // Lifts the fault for reads alone. Finding "kept" shows that none of the failed writes replaced
  // the data.
  item.failReads(std::nullopt);
  EXPECT_EQ(item.read().data, QByteArray("kept"));
}

}  // namespace
}  // namespace dravin
