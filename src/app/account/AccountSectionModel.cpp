/*
 * Holds the state behind the account rows and passes their actions on to the account. The
 * displayed state is worked out on request from the auth service and the sync progress, whose
 * signals are forwarded as changed(); just the three deletion flags are stored here. A deletion
 * runs askToDelete(), then confirmDelete() or cancelDelete(), then the deleteAccount() coroutine,
 * with changed() emitted after each step.
 */
#include "app/account/AccountSectionModel.h"

#include <QPointer>

#include "core/account/Account.h"
#include "core/account/AccountTexts.h"
#include "core/sync/SyncProgress.h"
#include "core/sync/SyncRequester.h"
#include "platform/logging/Log.h"

namespace dravin {

AccountSectionModel::AccountSectionModel(Account& account, SyncProgress& progress, Now now, QObject* parent)
    : QObject(parent), account_(account), progress_(progress), now_(std::move(now)) {
  // Calling an empty std::function throws, so a missing clock is replaced by the system time
  // before syncLine() can use it.
  if (!now_) now_ = [] { return QDateTime::currentDateTime(); };
  connect(&account_.auth(), &AuthService::userIDChanged, this, &AccountSectionModel::changed);
  connect(&progress_, &SyncProgress::changed, this, &AccountSectionModel::changed);
}

// The order matters: a signed-in account counts as SignedIn whether or not there is a client, and
// the client then tells SignedOut from Unconfigured.
AccountSectionModel::State AccountSectionModel::state() const {
  if (account_.auth().isSignedIn()) return State::SignedIn;
  if (account_.auth().client() != nullptr) return State::SignedOut;
  return State::Unconfigured;
}

QString AccountSectionModel::syncLine() const {
  return AccountTexts::syncLine(progress_.status(), progress_.lastSyncedAt(), now_());
}

QString AccountSectionModel::deleteTitle() const {
  return deleting_ ? QStringLiteral("Deleting…") : QStringLiteral("Delete account…");
}

void AccountSectionModel::syncNow() { account_.sync().sync(); }

void AccountSectionModel::signOut() { account_.auth().signOut(); }

void AccountSectionModel::askToDelete() {
  // A deletion already under way must not be asked about again.
  if (deleting_) return;
  confirmingDelete_ = true;
  emit changed();
}

void AccountSectionModel::cancelDelete() {
  confirmingDelete_ = false;
  emit changed();
}

// All three flags are set before changed() goes out, so a listener that reads them at once sees
// the question closed, the deletion running and the last failure gone.
void AccountSectionModel::confirmDelete() {
  confirmingDelete_ = false;
  deleting_ = true;
  deleteFailed_ = false;
  emit changed();
  // The deletion's own sign-out skips the leaving hook: the readers close here.
  account_.leave();
  deleteAccount();
}

QCoro::Task<void> AccountSectionModel::deleteAccount() {
  // The model may be destroyed while the request is out; the guarded pointer lives in the
  // coroutine and is checked before any member is touched again.
  QPointer self(this);
  const auto result = co_await account_.auth().deleteAccount();
  if (!self) co_return;
  if (!result.ok()) {
    deleteFailed_ = true;
    qCCritical(lcApp, "delete account failed: %s",
               qUtf8Printable(result.error().cause.isEmpty() ? result.error().description() : result.error().cause));
  }
  deleting_ = false;
  emit changed();
}

}  // namespace dravin
