#pragma once

#include <QWidget>

class QLabel;

namespace dravin {

class PillButton;
class SignInButtonModel;

// The sign-in control as drawn: the primary pill "Sign in with Apple" (the
// Apple symbol before it) at the given height, disabled and reading
// "Signing in…" while the browser is out, with "Cancel" beside it then; the
// failure line under it in red.
class SignInButton : public QWidget {
  Q_OBJECT

 public:
  SignInButton(SignInButtonModel& model, qreal height, QWidget* parent = nullptr);

  PillButton* button() const { return button_; }
  PillButton* cancelButton() const { return cancel_; }
  QLabel* failureLine() const { return failure_; }

 private:
  void refresh();

  SignInButtonModel& model_;
  PillButton* button_;
  PillButton* cancel_;
  QLabel* failure_;
};

}  // namespace dravin
