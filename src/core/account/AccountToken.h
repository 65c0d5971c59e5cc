#pragma once

#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <mutex>
#include <optional>

namespace dravin {

class SecretItem;

// The installation token: one random identifier per installation, kept in
// the secret store so that it survives restarts. It is the anonymous
// identity of analytics, is registered with the signed-in account, and goes
// with reading requests. It is never rotated or deleted.
class AccountToken {
 public:
  static constexpr const char* kAccount = "dravin.appAccountToken";

  // `item`: the secret-store item under `kAccount` the token lives in.
  explicit AccountToken(SecretItem& item);

  // The token, read from the store once (then cached) and created on the
  // first need. Absent when the store cannot give it: a new token is made
  // only when the item is really absent or holds something that is not a
  // UUID, so a locked, refusing or missing store never gets its token
  // replaced. Safe to call from any thread.
  std::optional<QUuid> current();

  // The canonical text of an identifier: 36 characters, upper-case
  // hexadecimal in groups of 8-4-4-4-12.
  static QString canonicalText(const QUuid& uuid);
  // Reads canonical UUID text in either case; anything else is absent.
  static std::optional<QUuid> parse(QByteArrayView text);

 private:
  bool write(const QUuid& uuid);

  SecretItem& item_;
  // Held across the store's access too, so that two first reads at once
  // create at most one token.
  std::mutex lock_;
  std::optional<QUuid> cached_;
};

}  // namespace dravin
