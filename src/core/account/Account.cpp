#include "core/account/Account.h"

#include "core/sync/SyncRequester.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

Account::Account(const Defaults& defaults, SyncRequester& sync, bool hasBackend)
    : defaults_(defaults), sync_(sync), hasBackend_(hasBackend) {}

bool Account::needsSignIn() const {
  if (defaults_.value(DefaultsKeys::signInSwitch)) return true;
  if (!hasBackend_) return false;
  return !isSignedIn();
}

void Account::prepareToLeave() const {
  if (willLeaveAccount_) willLeaveAccount_();
}

}  // namespace dravin
