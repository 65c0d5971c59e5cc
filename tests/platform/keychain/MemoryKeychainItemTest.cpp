#include "platform/keychain/MemoryKeychainItem.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

TEST(KeychainItem, WriteReplacesTheDataAndAddsWhenNothingWasThere) {
  MemoryKeychainItem item(QStringLiteral("dravin.appAccountToken"));
  EXPECT_EQ(item.read().status, KeychainStatus::NotFound);

  // Nothing to delete yet: the failed deletion does not stop the add.
  EXPECT_EQ(item.write("first"), KeychainStatus::Ok);
  EXPECT_EQ(item.write("second"), KeychainStatus::Ok);
  const KeychainRead read = item.read();
  EXPECT_EQ(read.status, KeychainStatus::Ok);
  EXPECT_EQ(read.data, QByteArray("second"));
  EXPECT_EQ(item.addCount(), 2);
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
  item.failReads(std::nullopt);
  EXPECT_EQ(item.read().data, QByteArray("kept"));
}

}  // namespace
}  // namespace dravin
