#pragma once

#include <optional>

#include "core/backend/BackendSession.h"

namespace dravin {

class SecretItem;

// Where the signed-in session is kept: only in the secret store, never in
// the settings, a file or the log. Without a Secret Service (or when it
// refuses) the session lives in this process's memory only, and a locked
// store is never taken for an empty one: nothing is deleted there until the
// learner signs in or out again.
class SessionStore {
 public:
  static constexpr const char* kAccount = "dravin.backendSession";

  // `item`: the secret-store item under `kAccount`. Reads it once, now.
  explicit SessionStore(SecretItem& item);

  const std::optional<BackendSession>& session() const { return session_; }
  // Keeps the new session (in memory at once, then in the store).
  void save(const BackendSession& session);
  // Forgets it, here and in the store.
  void clear();

 private:
  SecretItem& item_;
  std::optional<BackendSession> session_;
};

}  // namespace dravin
