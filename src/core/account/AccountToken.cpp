#include "core/account/AccountToken.h"

#include <mutex>

#include "platform/format/Uuid.h"
#include "platform/keychain/SecretServiceKeychainItem.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

// The lock is held across the store's access too, so that two first reads
// at once create at most one token.
std::mutex& tokenLock() {
  static std::mutex lock;
  return lock;
}

std::optional<QUuid> gCached;
KeychainItem* gItemOverride = nullptr;

KeychainItem& tokenItem() {
  if (gItemOverride != nullptr) return *gItemOverride;
  static SecretServiceKeychainItem item{QString::fromLatin1(AccountToken::kAccount)};
  return item;
}

}  // namespace

QString AccountToken::canonicalText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> AccountToken::parse(QByteArrayView text) {
  return readUuid(QString::fromLatin1(text.data(), text.size()));
}

std::optional<QUuid> AccountToken::current() {
  std::lock_guard lock(tokenLock());
  if (gCached) return gCached;

  const KeychainRead stored = tokenItem().read();
  if (stored.status == KeychainStatus::Ok) {
    if (const auto token = parse(stored.data)) {
      gCached = token;
      return gCached;
    }
    // Unreadable content is no token: replaced below.
  } else if (stored.status != KeychainStatus::NotFound) {
    // The item may well exist behind a locked or absent store: writing a new
    // token now would replace it for good.
    qCWarning(lcAccount, "installation token unavailable: the secret store answered %s",
              keychainStatusName(stored.status));
    return std::nullopt;
  }

  const QUuid fresh = QUuid::createUuid();
  if (!write(fresh)) {
    qCCritical(lcAccount, "installation token was not stored in the secret store");
    return std::nullopt;
  }
  gCached = fresh;
  return gCached;
}

bool AccountToken::write(const QUuid& uuid) {
  return tokenItem().write(canonicalText(uuid).toUtf8()) == KeychainStatus::Ok;
}

void AccountToken::setItemForTesting(KeychainItem* item) {
  std::lock_guard lock(tokenLock());
  gItemOverride = item;
  gCached.reset();
}

void AccountToken::forgetForTesting() {
  std::lock_guard lock(tokenLock());
  gCached.reset();
}

}  // namespace dravin
