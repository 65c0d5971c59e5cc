/*
 * Runs the browser sign-in and tracks its progress and last failure for the button. signIn() marks
 * the model as working and starts run(), which waits for the auth service, handles the outcome and
 * clears the mark; cancel() just asks the service to stop.
 */
#include "app/account/SignInButtonModel.h"

#include <QPointer>

#include "core/account/Account.h"
#include "core/account/Analytics.h"
#include "core/sync/SyncRequester.h"
#include "platform/logging/Log.h"

namespace dravin {

SignInButtonModel::SignInButtonModel(Account& account, Analytics& analytics, QString placement, QObject* parent)
    : QObject(parent), account_(account), analytics_(analytics), placement_(std::move(placement)) {}

QString SignInButtonModel::label() const {
  return working_ ? QStringLiteral("Signing in…") : QStringLiteral("Sign in with Apple");
}

void SignInButtonModel::setWorking(bool working) {
  if (working_ == working) return;
  working_ = working;
  emit workingChanged(working);
}

void SignInButtonModel::signIn() {
  if (working_) return;
  // Set before run(), which executes up to its first suspension within this call and may clear the
  // flag itself.
  setWorking(true);
  run();
}

void SignInButtonModel::cancel() {
  // working_ is left alone here: run() clears it once the pending sign-in returns.
  if (working_) account_.auth().cancelSignIn();
}

QCoro::Task<void> SignInButtonModel::run() {
  QPointer self(this);
  const auto result = co_await account_.auth().signInWithBrowser();
  if (!self) co_return;
  if (result.ok()) {
    // An earlier failure is removed on success, not when a new try starts, so its message stays up
    // while the next attempt runs.
    if (!failure_.isEmpty()) {
      failure_.clear();
      emit failureChanged(failure_);
    }
    analytics_.capture(QStringLiteral("sign_in_completed"), {{QStringLiteral("placement"), placement_}});
    account_.sync().sync();
  } else if (result.error().kind != AuthService::AuthFailure::Kind::Cancelled) {
    failure_ = QStringLiteral("Couldn't sign in. Try again.");
    emit failureChanged(failure_);
    qCCritical(lcApp, "sign in failed: %s",
               qUtf8Printable(result.error().cause.isEmpty() ? result.error().description() : result.error().cause));
  }
  setWorking(false);
}

}  // namespace dravin
