/*
 * Simulates a keychain item in memory, with faults that can be switched on. Every access after
 * construction takes the mutex, so tests may use it from several threads.
 */
#include "platform/keychain/fake/MemoryKeychainItem.h"

namespace dravin {

MemoryKeychainItem::MemoryKeychainItem(QString account) : KeychainItem(std::move(account)) {}

KeychainRead MemoryKeychainItem::read() const {
  std::lock_guard lock(mutex_);
  // A set fault hides the data without deleting it; passing nullopt to `failReads` makes it
  // readable again.
  if (readFault_) return {*readFault_, {}};
  if (!stored_) return {KeychainStatus::NotFound, {}};
  return {KeychainStatus::Ok, *stored_};
}

void MemoryKeychainItem::setStored(std::optional<QByteArray> data) {
  // Bypasses the write fault and leaves the add count alone.
  std::lock_guard lock(mutex_);
  stored_ = std::move(data);
}

std::optional<QByteArray> MemoryKeychainItem::stored() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

void MemoryKeychainItem::failReads(std::optional<KeychainStatus> status) {
  std::lock_guard lock(mutex_);
  readFault_ = status;
}

void MemoryKeychainItem::failWrites(std::optional<KeychainStatus> status) {
  std::lock_guard lock(mutex_);
  writeFault_ = status;
}

int MemoryKeychainItem::addCount() const {
  std::lock_guard lock(mutex_);
  return adds_;
}

KeychainStatus MemoryKeychainItem::remove() {
  std::lock_guard lock(mutex_);
  // One fault covers both removing and adding, so a failed `write` leaves the stored data as it
  // was.
  if (writeFault_) return *writeFault_;
  if (!stored_) return KeychainStatus::NotFound;
  stored_.reset();
  return KeychainStatus::Ok;
}

KeychainStatus MemoryKeychainItem::add(const QByteArray& data) {
  std::lock_guard lock(mutex_);
  if (writeFault_) return *writeFault_;
  stored_ = data;
  // Only successful adds count.
  ++adds_;
  return KeychainStatus::Ok;
}

}  // namespace dravin
