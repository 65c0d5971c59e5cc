#include "core/account/AccountToken.h"

#include <algorithm>
#include <iterator>

#include "platform/keychain/KeychainItem.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

constexpr int kGroupEnds[] = {8, 13, 18, 23};

}  // namespace

AccountToken::AccountToken(KeychainItem& item) : item_(item) {}

QString AccountToken::canonicalText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> AccountToken::parse(QByteArrayView text) {
  if (text.size() != 36) return std::nullopt;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hyphenPlace = std::find(std::begin(kGroupEnds), std::end(kGroupEnds), i) != std::end(kGroupEnds);
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (hyphenPlace ? c != '-' : !hex) return std::nullopt;
  }
  return QUuid::fromString(QLatin1String(text.data(), text.size()));
}

std::optional<QUuid> AccountToken::current() {
  std::lock_guard lock(lock_);
  if (cached_) return cached_;

  const KeychainRead stored = item_.read();
  if (stored.status == KeychainStatus::Ok) {
    if (const auto token = parse(stored.data)) {
      cached_ = token;
      return cached_;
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
  cached_ = fresh;
  return cached_;
}

bool AccountToken::write(const QUuid& uuid) {
  return item_.write(canonicalText(uuid).toUtf8()) == KeychainStatus::Ok;
}

}  // namespace dravin
