#pragma once

#include <mutex>
#include <optional>

#include "platform/keychain/KeychainItem.h"

namespace dravin {

// A keychain item held in memory, for tests: its content can be seeded and
// inspected, and reads or writes can be made to fail with a given status.
// Thread-safe.
class MemoryKeychainItem : public KeychainItem {
 public:
  explicit MemoryKeychainItem(QString account);

  KeychainRead read() const override;

  void setStored(std::optional<QByteArray> data);
  std::optional<QByteArray> stored() const;
  // Every later read (or delete and add) answers this status instead; nullopt ends the fault.
  void failReads(std::optional<KeychainStatus> status);
  void failWrites(std::optional<KeychainStatus> status);
  // How many adds succeeded.
  int addCount() const;

 protected:
  KeychainStatus remove() override;
  KeychainStatus add(const QByteArray& data) override;

 private:
  mutable std::mutex mutex_;
  std::optional<QByteArray> stored_;
  std::optional<KeychainStatus> readFault_;
  std::optional<KeychainStatus> writeFault_;
  int adds_ = 0;
};

}  // namespace dravin
