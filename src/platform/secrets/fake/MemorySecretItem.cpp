/*
 * Keeps the secret in an optional byte array behind one mutex. A fault that is set is answered
 * before the content is looked at and leaves the content as it was. The base class's write takes
 * the lock twice, for remove and then for add, so another thread can see the item absent in
 * between.
 */
#include "platform/secrets/fake/MemorySecretItem.h"

namespace dravin {

MemorySecretItem::MemorySecretItem(QString account) : SecretItem(std::move(account)) {}

SecretRead MemorySecretItem::read() const {
  std::lock_guard lock(mutex_);
  if (readFault_) return {*readFault_, {}};
  // Stored but empty bytes are still an item and read as Ok; only nullopt is NotFound.
  if (!stored_) return {SecretStatus::NotFound, {}};
  return {SecretStatus::Ok, *stored_};
}

void MemorySecretItem::setStored(std::optional<QByteArray> data) {
  std::lock_guard lock(mutex_);
  stored_ = std::move(data);
}

std::optional<QByteArray> MemorySecretItem::stored() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

void MemorySecretItem::failReads(std::optional<SecretStatus> status) {
  std::lock_guard lock(mutex_);
  readFault_ = status;
}

void MemorySecretItem::failWrites(std::optional<SecretStatus> status) {
  std::lock_guard lock(mutex_);
  writeFault_ = status;
}

int MemorySecretItem::addCount() const {
  std::lock_guard lock(mutex_);
  return adds_;
}

SecretStatus MemorySecretItem::remove() {
  std::lock_guard lock(mutex_);
  // The base class's write ignores this status and then gets the same one from add, so a failed
  // write keeps the old content.
  if (writeFault_) return *writeFault_;
  if (!stored_) return SecretStatus::NotFound;
  stored_.reset();
  return SecretStatus::Ok;
}

SecretStatus MemorySecretItem::add(const QByteArray& data) {
  std::lock_guard lock(mutex_);
  if (writeFault_) return *writeFault_;
  stored_ = data;
  // Content seeded through setStored is not counted.
  ++adds_;
  return SecretStatus::Ok;
}

}  // namespace dravin
