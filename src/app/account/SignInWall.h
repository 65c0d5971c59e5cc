#pragma once

#include "app/account/OnboardingPage.h"

namespace dravin {

class Analytics;
class SignInButton;
class SignInButtonModel;
namespace store {
class Context;
}

// The page the main window shows in place of everything while the account
// needs sign-in: a greeting worded for a computer that already holds words
// or readings, or for one that holds none, and the sign-in button. It goes
// away by itself once the learner is signed in.
class SignInWall : public OnboardingPage {
  Q_OBJECT

 public:
  // `hasLocalRecord`: hasLocalRecord(the notebook) when the wall is made.
  SignInWall(SignInButtonModel& button, Analytics& analytics, bool hasLocalRecord, QWidget* parent = nullptr);

  // The notebook holds at least one saved word or one reading (a count that
  // fails counts none).
  static bool hasLocalRecord(store::Context& context);

  SignInButton* signInButton() const { return button_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Analytics& analytics_;
  SignInButton* button_;
};

}  // namespace dravin
