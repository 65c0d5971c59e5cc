#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/api/Result.h"
#include "core/backend/BackendClient.h"

class QNetworkAccessManager;

namespace dravin {

class AccountToken;
class Analytics;
class Browser;
class Defaults;
class SecretItem;
class NetworkReachability;

// The one place that talks to the hosted backend about identity: who is
// signed in (`userID`), signing in through the browser, signing out,
// deleting the account, and the access token and display name others ask
// for. Without a usable backend configuration it has no client: nobody can
// sign in and the application runs without an account.
//
// Sign-in is an authorisation code with PKCE: the verifier stays in this
// process's memory, the browser gets only its challenge, and the browser's
// callback ("dravin-mac://auth-callback?code=…", handed over by the
// desktop through the running instance) is taken only while a sign-in
// waits for it, and only once. Any other callback, from a web page or a
// program, cannot sign the learner in to an account that is not theirs.
class AuthService : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kCallbackScheme = "dravin-mac";
  static constexpr const char* kRedirect = "dravin-mac://auth-callback";
  // The browser has this long to come back; then the sign-in is cancelled.
  static constexpr std::chrono::minutes kSignInTimeout{10};
  // A callback longer than this is no callback of ours.
  static constexpr qsizetype kMaxCallbackBytes = 2048;

  // Why a sign-in or a deletion did not happen.
  struct AuthFailure {
    enum class Kind { Underlying, Unconfigured, Cancelled, NoIdentityToken };
    Kind kind = Kind::Underlying;
    QString cause;  // Underlying: what happened, for the log

    static AuthFailure underlying(QString cause) { return {Kind::Underlying, std::move(cause)}; }
    // The failure's own text (the views show theirs instead); none for Cancelled.
    QString description() const;
  };

  // What the browser came back with, when it is a callback we take.
  struct Callback {
    QString code;   // the authorisation code, or
    QString error;  // the provider's error code
  };
  // The callback in `text`: at most kMaxCallbackBytes, the address
  // "dravin-mac://auth-callback" with a "code" or an "error" in its query,
  // and no fragment (tokens in a fragment belong to a flow we never start).
  static std::optional<Callback> readCallback(const QString& text);

  struct Parts {
    Defaults& defaults;
    Analytics& analytics;
    AccountToken& token;
    Browser& browser;
    std::chrono::milliseconds signInTimeout = kSignInTimeout;
  };

  // `client`: the backend (makeClient), or nullptr without one. Reports the
  // signed-in account of a kept session, or none, to analytics.
  AuthService(Parts parts, std::unique_ptr<BackendClient> client);
  ~AuthService() override;

  // The client for the configured backend: an https address and a public
  // key (BackendSettings); nullptr (and a log line saying why) otherwise.
  static std::unique_ptr<BackendClient> makeClient(QNetworkAccessManager& network,
                                                   const NetworkReachability& reachability, SecretItem& sessionItem);

  BackendClient* client() const { return client_.get(); }
  const std::optional<QUuid>& userID() const { return userID_; }
  bool isSignedIn() const { return userID_.has_value(); }
  // A sign-in waits for the browser.
  bool isSigningIn() const { return pending_ != nullptr; }

  // Opens the browser on the backend's sign-in and waits for its callback,
  // the Cancel action or the time limit; then trades the code for a session
  // and registers the installation's token with the account.
  QCoro::Task<Result<Done, AuthFailure>> signInWithBrowser();
  // A callback handed over by the desktop. True when it was taken.
  bool handleCallback(const QString& text);
  // The learner gave up waiting: the sign-in ends as cancelled.
  void cancelSignIn();

  // Runs the pre-sign-out hook, signs out at the backend (every session of
  // the account) and here, whatever the backend answered.
  QCoro::Task<void> signOut();
  // Deletes the account at the backend, then signs out without the
  // pre-sign-out hook and runs the after-deletion hook.
  QCoro::Task<Result<Done, AuthFailure>> deleteAccount();

  // "display_name" of the signed-in account's metadata, trimmed; none when empty.
  std::optional<QString> displayName() const;
  // A valid access token (refreshed when needed), or none.
  QCoro::Task<std::optional<QString>> accessToken();

  using PrepareForSignOut = std::function<QCoro::Task<void>()>;
  const PrepareForSignOut& prepareForSignOut() const { return prepareForSignOut_; }
  void setPrepareForSignOut(PrepareForSignOut hook) { prepareForSignOut_ = std::move(hook); }
  const std::function<void()>& didDeleteAccount() const { return didDeleteAccount_; }
  void setDidDeleteAccount(std::function<void()> hook) { didDeleteAccount_ = std::move(hook); }

 signals:
  void userIDChanged(const std::optional<QUuid>& userID);
  void signingInChanged(bool signingIn);
  // The waiting sign-in got its answer (a callback, a cancel).
  void pendingEnded();

 private:
  struct Pending {
    QString verifier;
    std::optional<Callback> callback;
    bool cancelled = false;
  };

  void setUserID(const std::optional<QUuid>& userID);
  void follow(BackendClient::AuthEvent event);
  void endPending(const std::shared_ptr<Pending>& pending);
  QCoro::Task<void> adopt(QUuid userID);

  Defaults& defaults_;
  Analytics& analytics_;
  AccountToken& token_;
  Browser& browser_;
  std::unique_ptr<BackendClient> client_;
  std::optional<QUuid> userID_;
  PrepareForSignOut prepareForSignOut_;
  std::function<void()> didDeleteAccount_;
  std::chrono::milliseconds signInTimeout_;
  std::shared_ptr<Pending> pending_;
};

}  // namespace dravin
