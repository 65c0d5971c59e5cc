/*
 * Keeps one session in memory and mirrors it to the secret store. The constructor reads the store
 * once; from then on session() answers from memory. save() and clear() change memory first and the
 * store second, so a store failure is logged but does not undo the change for this run.
 */
#include "core/backend/SessionStore.h"

#include "platform/secrets/SecretItem.h"
#include "platform/logging/Log.h"

namespace dravin {

SessionStore::SessionStore(SecretItem& item) : item_(item) {
  const SecretRead stored = item_.read();
  switch (stored.status) {
    case SecretStatus::Ok:
      session_ = BackendSession::fromStored(stored.data);
      // The unreadable item stays in the store until the next save() or clear().
      if (!session_) qCWarning(lcAuth, "the stored session does not read; signed out");
      break;
    case SecretStatus::NotFound: break;
    case SecretStatus::Locked:
    case SecretStatus::Denied:
    case SecretStatus::NoService:
    case SecretStatus::Failed:
      qCWarning(lcAuth, "session unavailable: the secret store answered %s", secretStatusName(stored.status));
      break;
  }
}

void SessionStore::save(const BackendSession& session) {
  session_ = session;
  const SecretStatus status = item_.write(session.toStored());
  if (status != SecretStatus::Ok) {
    qCWarning(lcAuth, "session kept for this run only: the secret store answered %s", secretStatusName(status));
  }
}

void SessionStore::clear() {
  session_.reset();
  const SecretStatus status = item_.clear();
  // NotFound is already the wanted end state.
  if (status != SecretStatus::Ok && status != SecretStatus::NotFound) {
    qCWarning(lcAuth, "stored session not removed: the secret store answered %s", secretStatusName(status));
  }
}

}  // namespace dravin
