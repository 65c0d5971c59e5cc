#pragma once

#include <gtest/gtest.h>

#include "platform/secrets/SecretItem.h"

namespace dravin::test {

// What every secret item does, whatever keeps it: absent at first; a write
// replaces the data, also when there was nothing to delete; a read gives
// back exactly the bytes written, text or not. Leaves `last` stored.
inline void expectWriteReplacesTheData(SecretItem& item, const QByteArray& last) {
  EXPECT_EQ(item.read().status, SecretStatus::NotFound);
  EXPECT_EQ(item.write("first"), SecretStatus::Ok);
  const QByteArray binary("\x00\xff\x01 token", 9);
  EXPECT_EQ(item.write(binary), SecretStatus::Ok);
  EXPECT_EQ(item.read().data, binary);
  EXPECT_EQ(item.write(last), SecretStatus::Ok);
  const SecretRead read = item.read();
  EXPECT_EQ(read.status, SecretStatus::Ok);
  EXPECT_EQ(read.data, last);
}

}  // namespace dravin::test
