#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace dravin {

class Account;
class SyncProgress;

// The account in the settings window: signed in (the account, the sync
// line with "Sync now", "Sign out", "Delete account…"), signed out with
// the sign-in button, or nothing to sign in to in this build. Deleting asks
// first; a failed deletion leaves a red line until the next try.
class AccountSectionModel : public QObject {
  Q_OBJECT

 public:
  enum class State { SignedIn, SignedOut, Unconfigured };

  using Now = std::function<QDateTime()>;

  AccountSectionModel(Account& account, SyncProgress& progress, Now now = {}, QObject* parent = nullptr);

  State state() const;
  QString syncLine() const;
  bool confirmingDelete() const { return confirmingDelete_; }
  bool deleting() const { return deleting_; }
  bool deleteFailed() const { return deleteFailed_; }
  QString deleteTitle() const;

  void syncNow();
  void signOut();
  // "Delete account…": asks for confirmation.
  void askToDelete();
  // The confirmation's answer.
  void confirmDelete();
  void cancelDelete();

 signals:
  // Anything the section shows changed.
  void changed();

 private:
  QCoro::Task<void> deleteAccount();

  Account& account_;
  SyncProgress& progress_;
  Now now_;
  bool confirmingDelete_ = false;
  bool deleting_ = false;
  bool deleteFailed_ = false;
};

}  // namespace dravin
