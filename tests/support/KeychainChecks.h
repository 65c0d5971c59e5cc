#pragma once

#include <gtest/gtest.h>

#include "platform/keychain/KeychainItem.h"

namespace dravin::test {

// What every keychain item does, whatever keeps it: absent at first; a write
// replaces the data, also when there was nothing to delete; a read gives
// back exactly the bytes written, text or not. Leaves `last` stored.
inline void expectWriteReplacesTheData(KeychainItem& item, const QByteArray& last) {
  EXPECT_EQ(item.read().status, KeychainStatus::NotFound);
  EXPECT_EQ(item.write("first"), KeychainStatus::Ok);
  const QByteArray binary("\x00\xff\x01 token", 9);
  EXPECT_EQ(item.write(binary), KeychainStatus::Ok);
  EXPECT_EQ(item.read().data, binary);
  EXPECT_EQ(item.write(last), KeychainStatus::Ok);
  const KeychainRead read = item.read();
  EXPECT_EQ(read.status, KeychainStatus::Ok);
  EXPECT_EQ(read.data, last);
}

}  // namespace dravin::test
