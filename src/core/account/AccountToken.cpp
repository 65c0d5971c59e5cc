#include "core/account/AccountToken.h"

#include "platform/format/Uuid.h"
#include "platform/secrets/SecretItem.h"
#include "platform/logging/Log.h"

namespace dravin {

AccountToken::AccountToken(SecretItem& item) : item_(item) {}

QString AccountToken::canonicalText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> AccountToken::parse(QByteArrayView text) {
  return readUuid(QString::fromLatin1(text.data(), text.size()));
}

std::optional<QUuid> AccountToken::current() {
  std::lock_guard lock(lock_);
  if (cached_) return cached_;

  const SecretRead stored = item_.read();
  if (stored.status == SecretStatus::Ok) {
    if (const auto token = parse(stored.data)) {
      cached_ = token;
      return cached_;
    }
    // Unreadable content is no token: replaced below.
  } else if (stored.status != SecretStatus::NotFound) {
    // The item may well exist behind a locked or absent store: writing a new
    // token now would replace it for good.
    qCWarning(lcAccount, "installation token unavailable: the secret store answered %s",
              secretStatusName(stored.status));
    return std::nullopt;
  }

  const QUuid fresh = QUuid::createUuid();
  if (!write(fresh)) {
    qCCritical(lcAccount, "installation token was not stored in the secret store");
    return std::nullopt;
  }
  cached_ = fresh;
  return cached_;
}

bool AccountToken::write(const QUuid& uuid) {
  return item_.write(canonicalText(uuid).toUtf8()) == SecretStatus::Ok;
}

}  // namespace dravin
