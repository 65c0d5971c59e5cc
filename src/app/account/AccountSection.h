#pragma once

#include <QWidget>

class QLabel;
class QMessageBox;

namespace dravin {

class AccountSectionModel;
class PillButton;
class SignInButton;
class SignInButtonModel;
class TextButton;

// The account's rows of the settings window, in the state its model is in
// (signed in, signed out, nothing to sign in to), and the deletion's
// confirmation.
class AccountSection : public QWidget {
  Q_OBJECT

 public:
  AccountSection(AccountSectionModel& model, SignInButtonModel& signIn, QWidget* parent = nullptr);

  QWidget* signedIn() const { return signedIn_; }
  QWidget* signedOut() const { return signedOut_; }
  QLabel* unconfigured() const { return unconfigured_; }
  QLabel* syncLine() const { return syncLine_; }
  PillButton* syncNowButton() const { return syncNow_; }
  TextButton* signOutButton() const { return signOut_; }
  TextButton* deleteButton() const { return delete_; }
  QLabel* deleteFailure() const { return deleteFailure_; }
  SignInButton* signInButton() const { return signInButton_; }
  // The open confirmation; nullptr while none is asked.
  QMessageBox* confirmation() const { return confirmation_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void confirm();

  AccountSectionModel& model_;
  QWidget* signedIn_;
  QWidget* signedOut_;
  QLabel* unconfigured_;
  QLabel* syncLine_;
  PillButton* syncNow_;
  TextButton* signOut_;
  TextButton* delete_;
  QLabel* deleteFailure_;
  SignInButton* signInButton_;
  QMessageBox* confirmation_ = nullptr;
};

}  // namespace dravin
