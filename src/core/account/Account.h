#pragma once

#include <functional>

namespace dravin {

class Defaults;
class SyncRequester;

// The learner's account as the shell sees it: whether the main window must
// ask for sign-in first, the sync service to ask for runs, and the action run
// before the account is left (sign-out or deletion). Sign-in through the
// browser is not part of this build: with a hosted backend configured
// nobody can be signed in yet, so sign-in is needed; without one the
// application runs without an account.
class Account {
 public:
  // The developer switch that asks for the sign-in wall whatever the backend.

  Account(const Defaults& defaults, SyncRequester& sync, bool hasBackend);

  bool needsSignIn() const;
  bool isSignedIn() const { return false; }
  SyncRequester& sync() { return sync_; }

  void setWillLeaveAccount(std::function<void()> action) { willLeaveAccount_ = std::move(action); }
  // Runs the leave action; sign-out and deletion call it first.
  void prepareToLeave() const;

 private:
  const Defaults& defaults_;
  SyncRequester& sync_;
  bool hasBackend_;
  std::function<void()> willLeaveAccount_;
};

}  // namespace dravin
