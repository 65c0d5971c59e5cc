#pragma once

#include <mutex>
#include <optional>

#include "platform/secrets/SecretItem.h"

namespace dravin {

// A secret item held in memory, for tests: its content can be seeded and
// inspected, and reads or writes can be made to fail with a given status.
// Thread-safe.
class MemorySecretItem : public SecretItem {
 public:
  explicit MemorySecretItem(QString account);

  SecretRead read() const override;

  void setStored(std::optional<QByteArray> data);
  std::optional<QByteArray> stored() const;
  // Every later read (or delete and add) answers this status instead; nullopt ends the fault.
  void failReads(std::optional<SecretStatus> status);
  void failWrites(std::optional<SecretStatus> status);
  // How many adds succeeded.
  int addCount() const;

 protected:
  SecretStatus remove() override;
  SecretStatus add(const QByteArray& data) override;

 private:
  mutable std::mutex mutex_;
  std::optional<QByteArray> stored_;
  std::optional<SecretStatus> readFault_;
  std::optional<SecretStatus> writeFault_;
  int adds_ = 0;
};

}  // namespace dravin
