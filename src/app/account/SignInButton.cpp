/*
 * Draws the sign-in control from its model: a primary pill, a Cancel pill and a failure line.
 * Clicks go to the model, and its two change signals both lead to refresh(), which rereads
 * everything.
 */
#include "app/account/SignInButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/account/OnboardingPage.h"
#include "app/account/SignInButtonModel.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"

namespace dravin {

SignInButton::SignInButton(SignInButtonModel& model, qreal height, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  button_ = new PillButton(model.label(), PillButton::Kind::Primary, height, this);
  button_->setObjectName(QStringLiteral("signIn"));
  button_->setSymbol(QStringLiteral("apple.logo"));
  cancel_ = new PillButton(QStringLiteral("Cancel"), PillButton::Kind::Secondary, height, this);
  cancel_->setObjectName(QStringLiteral("cancelSignIn"));
  // The stretch lets the sign-in pill fill the row: all of it while Cancel is hidden, and what
  // Cancel leaves over while it shows.
  row->addWidget(button_, 1);
  row->addWidget(cancel_);
  column->addLayout(row);
  failure_ = OnboardingPage::paragraph(QString(), 12, Palette::red(), this);
  failure_->setObjectName(QStringLiteral("failure"));
  column->addWidget(failure_);

  connect(button_, &QAbstractButton::clicked, &model_, &SignInButtonModel::signIn);
  // A click just asks the model to cancel; the pills change back when the model reports that it
  // has stopped working.
  connect(cancel_, &QAbstractButton::clicked, &model_, &SignInButtonModel::cancel);
  connect(&model_, &SignInButtonModel::workingChanged, this, &SignInButton::refresh);
  connect(&model_, &SignInButtonModel::failureChanged, this, &SignInButton::refresh);
  refresh();
}

void SignInButton::refresh() {
  button_->setText(model_.label());
  button_->setEnabled(!model_.working());
  cancel_->setVisible(model_.working());
  failure_->setText(model_.failure());
  // An empty message hides the line, so it takes no room under the button.
  failure_->setVisible(!model_.failure().isEmpty());
}

}  // namespace dravin
