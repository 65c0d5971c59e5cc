#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/account/AuthService.h"

namespace dravin {

class AccountSettings;
class AccountToken;
class Analytics;
class BackendClient;
class Browser;
class Defaults;
class SyncRequester;

// The learner's account: it starts analytics, then makes and owns the
// authentication service (so that a kept session already reaches analytics
// under its account), holds the sync service, decides the main window's
// account gates (sign-in, then the first choice of languages), and puts the
// application's own leaving work (closing the readers) before everything
// else a sign-out does.
class Account : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    Defaults& defaults;
    Analytics& analytics;
    AccountToken& token;
    Browser& browser;
    SyncRequester& sync;
    AccountSettings& settings;
  };

  // `client`: the hosted backend's (AuthService::makeClient), or nullptr
  // without one.
  Account(Parts parts, std::unique_ptr<BackendClient> client);
  ~Account() override;

  AuthService& auth() { return *auth_; }
  const AuthService& auth() const { return *auth_; }
  SyncRequester& sync() { return sync_; }

  // The sign-in wall: the developer switch, else a backend and nobody
  // signed in. Without a backend the application runs without an account.
  bool needsSignIn() const;
  // The first-language page: the developer switch, else no learning
  // language chosen on this computer yet, while signed in or (without a
  // backend) from the first start on.
  bool needsLanguage() const;

  // Takes the languages the account holds ("language.learning",
  // "language.meaning" of "account_settings") into this computer's settings.
  // True when the account holds a learning language, which now holds here
  // too; false when it holds none; none when there is no backend, nobody is
  // signed in or the question failed (logged).
  QCoro::Task<std::optional<bool>> adoptAccountLanguages();

  // The application's work before the account is left: it runs before every
  // sign-out (before the sync's own work) and before a deletion.
  void setWillLeaveAccount(std::function<void()> action) { willLeaveAccount_ = std::move(action); }
  void leave() const;

 signals:
  // needsSignIn or needsLanguage may have changed (the signed-in account, the
  // learning language or a developer switch).
  void gatesChanged();

 private:
  Defaults& defaults_;
  SyncRequester& sync_;
  AccountSettings& settings_;
  std::unique_ptr<AuthService> auth_;
  std::function<void()> willLeaveAccount_;
};

}  // namespace dravin
