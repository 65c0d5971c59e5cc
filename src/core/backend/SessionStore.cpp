#include "core/backend/SessionStore.h"

#include "platform/keychain/KeychainItem.h"
#include "platform/logging/Log.h"

namespace dravin {

SessionStore::SessionStore(KeychainItem& item) : item_(item) {
  const KeychainRead stored = item_.read();
  switch (stored.status) {
    case KeychainStatus::Ok:
      session_ = BackendSession::fromStored(stored.data);
      if (!session_) qCWarning(lcAuth, "the stored session does not read; signed out");
      break;
    case KeychainStatus::NotFound: break;
    case KeychainStatus::Locked:
    case KeychainStatus::Denied:
    case KeychainStatus::NoService:
    case KeychainStatus::Failed:
      qCWarning(lcAuth, "session unavailable: the secret store answered %s", keychainStatusName(stored.status));
      break;
  }
}

void SessionStore::save(const BackendSession& session) {
  session_ = session;
  const KeychainStatus status = item_.write(session.toStored());
  if (status != KeychainStatus::Ok) {
    qCWarning(lcAuth, "session kept for this run only: the secret store answered %s", keychainStatusName(status));
  }
}

void SessionStore::clear() {
  session_.reset();
  const KeychainStatus status = item_.clear();
  if (status != KeychainStatus::Ok && status != KeychainStatus::NotFound) {
    qCWarning(lcAuth, "stored session not removed: the secret store answered %s", keychainStatusName(status));
  }
}

}  // namespace dravin
