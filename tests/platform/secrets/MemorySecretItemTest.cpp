/*
 * Puts the in-memory secret item through the shared write checks and then through injected
 * failures.
 */
#include "platform/secrets/fake/MemorySecretItem.h"

#include <gtest/gtest.h>

#include "support/SecretItemChecks.h"

namespace dravin {
namespace {

TEST(SecretItem, WriteReplacesTheDataAndAddsWhenNothingWasThere) {
  MemorySecretItem item(QStringLiteral("dravin.appAccountToken"));
  test::expectWriteReplacesTheData(item, "last");
  // The count follows from the writes made inside expectWriteReplacesTheData, so a change to that
  // helper can change it.
  EXPECT_EQ(item.addCount(), 3);
}

TEST(SecretItem, InjectedFaultsAreReportedAsTheyAre) {
  MemorySecretItem item(QStringLiteral("a"));
  item.setStored(QByteArray("kept"));
  for (const SecretStatus fault : {SecretStatus::Locked, SecretStatus::Denied, SecretStatus::NoService}) {
    item.failReads(fault);
    item.failWrites(fault);
    EXPECT_EQ(item.read().status, fault) << secretStatusName(fault);
    EXPECT_EQ(item.write("new"), fault) << secretStatusName(fault);
  }
  // nullopt lifts the read fault. Finding "kept" then proves that the refused writes of "new" left
  // the stored bytes alone.
  item.failReads(std::nullopt);
  EXPECT_EQ(item.read().data, QByteArray("kept"));
}

}  // namespace
}  // namespace dravin
