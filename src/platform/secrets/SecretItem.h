#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace dravin {

// What a secret-store operation ended with. Only NotFound means the item is
// really absent: a locked store, a refusal or a store that is not running
// says nothing about whether the item exists, so callers must never treat
// those as "absent" and replace what may still be stored.
enum class SecretStatus {
  Ok,
  NotFound,   // the store answered and holds no such item
  Locked,     // the store (or the item's collection) is locked
  Denied,     // the store refused access
  NoService,  // no secret store is running or can be started
  Failed,     // anything else (a timeout, an unexpected answer)
};

// A short name for log lines ("locked", "no-service", ...).
const char* secretStatusName(SecretStatus status);

struct SecretRead {
  SecretStatus status = SecretStatus::NotFound;
  QByteArray data;  // the item's bytes when status is Ok
};

// One generic secret of the service "kr.kavrosil.dravin", named by its
// account. Every operation is synchronous and may be called from any thread.
class SecretItem {
 public:
  static constexpr const char* kService = "kr.kavrosil.dravin";

  explicit SecretItem(QString account) : account_(std::move(account)) {}
  virtual ~SecretItem() = default;
  SecretItem(const SecretItem&) = delete;
  SecretItem& operator=(const SecretItem&) = delete;

  const QString& account() const { return account_; }

  virtual SecretRead read() const = 0;

  // Replaces the item's data: deletes every matching item (an item that does
  // not exist is no failure, so the deletion's status is ignored), then adds
  // a new one. The status is the add's.
  SecretStatus write(const QByteArray& data);
  // Deletes the item; NotFound when there was none.
  SecretStatus clear() { return remove(); }

 protected:
  virtual SecretStatus remove() = 0;
  virtual SecretStatus add(const QByteArray& data) = 0;

 private:
  QString account_;
};

}  // namespace dravin
