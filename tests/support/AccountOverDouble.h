#pragma once

#include <QNetworkAccessManager>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/account/Account.h"
#include "core/backend/BackendClient.h"
#include "platform/secrets/fake/MemorySecretItem.h"
#include "support/BackendDouble.h"
#include "support/Services.h"
#include "support/SignInBrowser.h"

namespace dravin::test {

// An account over the backend's double, as the application makes it, with
// the session in memory and the browser a test stands in for. `ready()`
// is false (and `backend.error()` says why) where PostgreSQL cannot run.
class AccountOverDouble {
 public:
  AccountOverDouble() {
    if (!ready()) return;
    backend.trust();
    account = std::make_unique<Account>(
        services.accountParts(),
        std::make_unique<BackendClient>(BackendSettings{backend.url(), backend.anonKey()}, services.network,
                                        services.reachability, sessionItem));
  }

  bool ready() const { return backend.error().isEmpty(); }

  // The browser's part of a sign-in that was started: the provider's page,
  // then the way back to the application. True when the callback was taken.
  bool comeBack() {
    if (services.browser.opened.isEmpty()) return false;
    return account->auth().handleCallback(followSignIn(services.network, services.browser.opened.last()));
  }
  // A whole sign-in through the browser.
  bool signIn() {
    auto task = account->auth().signInWithBrowser();
    if (!comeBack()) return false;
    return QCoro::waitFor(std::move(task)).ok();
  }

  BackendDouble backend;
  Services services;
  MemorySecretItem sessionItem{QString::fromLatin1(SessionStore::kAccount)};
  std::unique_ptr<Account> account;
};

}  // namespace dravin::test
