/*
 * Builds the account rows of the settings window as three sibling blocks in one layout, of which
 * refresh() shows the one matching the model's state. Clicks go straight to the model, and the
 * rows are redrawn when the model emits changed(), which runs refresh() again. Deletion takes a
 * longer path: the click raises the model's confirmingDelete flag, refresh() sees it and opens the
 * message box, and the box's answer goes back to the model as confirmDelete() or cancelDelete().
 */
#include "app/account/AccountSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/account/AccountSectionModel.h"
#include "app/account/OnboardingPage.h"
#include "app/account/SignInButton.h"
#include "app/widgets/Form.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"

namespace dravin {

AccountSection::AccountSection(AccountSectionModel& model, SignInButtonModel& signIn, QWidget* parent)
    : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("accountSection"));
  // One state shows at a time, and the section is as tall as that one.
  auto* states = new QVBoxLayout(this);
  states->setContentsMargins(0, 0, 0, 0);
  states->setSpacing(0);

  // Signed in.
  signedIn_ = new QWidget(this);
  auto* rows = new QVBoxLayout(signedIn_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  QLabel* who = OnboardingPage::paragraph(QStringLiteral("Signed in with Apple"), 13, Palette::inkSoft(), signedIn_);
  who->setWordWrap(false);
  rows->addWidget(formRow(QStringLiteral("Account"), who, signedIn_));
  auto* sync = new QWidget(signedIn_);
  auto* syncRow = new QHBoxLayout(sync);
  syncRow->setContentsMargins(0, 0, 0, 0);
  syncRow->setSpacing(8);
  syncLine_ = OnboardingPage::paragraph(QString(), 13, Palette::inkSoft(), sync);
  syncLine_->setWordWrap(false);
  syncLine_->setObjectName(QStringLiteral("syncLine"));
  syncNow_ = new PillButton(QStringLiteral("Sync now"), PillButton::Kind::Secondary, 26, sync);
  syncRow->addWidget(syncLine_);
  syncRow->addWidget(syncNow_);
  rows->addWidget(formRow(QStringLiteral("Sync"), sync, signedIn_));
  auto* actions = new QWidget(signedIn_);
  auto* actionColumn = new QVBoxLayout(actions);
  actionColumn->setContentsMargins(0, 6, 0, 8);
  actionColumn->setSpacing(6);
  signOut_ = new TextButton(QStringLiteral("Sign out"), Palette::red(), actions);
  // Left empty because refresh(), which runs before the constructor returns, fills in the title
  // from the model.
  delete_ = new TextButton(QString(), Palette::red(), actions);
  deleteFailure_ = OnboardingPage::paragraph(QStringLiteral("Couldn't delete your account. Try again."), 12,
                                             Palette::red(), actions);
  deleteFailure_->setObjectName(QStringLiteral("deleteFailure"));
  actionColumn->addWidget(signOut_);
  actionColumn->addWidget(delete_);
  actionColumn->addWidget(deleteFailure_);
  rows->addWidget(actions);

  // Signed out, with somewhere to sign in to.
  signedOut_ = new QWidget(this);
  auto* block = new QVBoxLayout(signedOut_);
  block->setContentsMargins(0, 10, 0, 10);
  block->setSpacing(8);
  block->addWidget(OnboardingPage::paragraph(
      QStringLiteral("Sign in with the same Apple account you use on your iPhone. A browser window opens for Apple, "
                     "then brings you back here."),
      12, Palette::inkSoft(), signedOut_));
  signInButton_ = new SignInButton(signIn, 36, signedOut_);
  block->addWidget(signInButton_);

  // A direct child of the section, beside signedIn_ and signedOut_, so that hiding either of those
  // does not hide it too.
  unconfigured_ = OnboardingPage::paragraph(QStringLiteral("Sign-in isn't configured in this build."), 13,
                                            Palette::inkSoft(), this);
  unconfigured_->setContentsMargins(0, 10, 0, 10);

  states->addWidget(signedIn_);
  states->addWidget(signedOut_);
  states->addWidget(unconfigured_);

  connect(syncNow_, &QAbstractButton::clicked, &model_, &AccountSectionModel::syncNow);
  connect(signOut_, &QAbstractButton::clicked, &model_, &AccountSectionModel::signOut);
  connect(delete_, &QAbstractButton::clicked, &model_, &AccountSectionModel::askToDelete);
  connect(&model_, &AccountSectionModel::changed, this, &AccountSection::refresh);
  // No signal has arrived yet, so the first visibility and texts have to be set by hand; without
  // this call all three blocks would show together.
  refresh();
}

void AccountSection::showEvent(QShowEvent* event) {
  // The relative time is read when the window shows it.
  QWidget::showEvent(event);
  refresh();
}

// Rereads everything from the model on each call instead of tracking what changed, so it can run
// at any time and in any state. The signed-in texts are set even while their block is hidden,
// which keeps them current for when it appears.
void AccountSection::refresh() {
  const AccountSectionModel::State state = model_.state();
  signedIn_->setVisible(state == AccountSectionModel::State::SignedIn);
  signedOut_->setVisible(state == AccountSectionModel::State::SignedOut);
  unconfigured_->setVisible(state == AccountSectionModel::State::Unconfigured);
  syncLine_->setText(model_.syncLine());
  delete_->setText(model_.deleteTitle());
  delete_->setAccessibleName(model_.deleteTitle());
  // Disabled while a deletion runs; the title reads "Deleting…" for the same period.
  delete_->setEnabled(!model_.deleting());
  delete_->updateGeometry();
  // The flag outlives the failed attempt: the red line stays through a new question and a Cancel,
  // and goes once confirmDelete() starts the next try.
  deleteFailure_->setVisible(model_.deleteFailed());
  // Rows shown or hidden before the window ever showed leave the layouts'
  // sizes as they were: have them measured again.
  for (QWidget* widget : {static_cast<QWidget*>(this), signedIn_}) {
    // invalidate() drops the layout's cached sizes, and updateGeometry() makes the parent layout
    // ask for the new ones. signedIn_ needs its own turn because its height changes with the
    // failure line inside it.
    widget->layout()->invalidate();
    widget->updateGeometry();
  }
  // changed() also fires for sync progress, so refresh() can run while the question is open; the
  // null check keeps a second box from opening on top of the first.
  if (model_.confirmingDelete() && confirmation_ == nullptr) confirm();
}

// Asks the question without blocking: the box is set up, opened and left, and the answer arrives
// later in the finished handler. confirmation_ is non-null for exactly that time.
void AccountSection::confirm() {
  confirmation_ = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete your account?"),
                                  QStringLiteral("Delete your account?"), QMessageBox::NoButton, this);
  confirmation_->setInformativeText(QStringLiteral("Your words, readings and level are deleted from your account and "
                                                   "from this computer. This can't be undone."));
  QPushButton* remove = confirmation_->addButton(QStringLiteral("Delete Account"), QMessageBox::DestructiveRole);
  remove->setObjectName(QStringLiteral("deleteAccount"));
  QPushButton* cancel = confirmation_->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
  // Return lands on Cancel, so a stray key press does not delete the account.
  confirmation_->setDefaultButton(cancel);
  // Escape or closing the box counts as Cancel, so the finished handler sees some other button
  // than remove and calls cancelDelete().
  confirmation_->setEscapeButton(cancel);
  connect(confirmation_, &QMessageBox::finished, this, [this, remove] {
    // Compared by button, since the result code that finished carries is not a meaningful standard
    // value for custom buttons.
    const bool confirmed = confirmation_->clickedButton() == remove;
    // Deferred because the box is still emitting the signal that runs this handler. The pointer is
    // cleared before the model is told, so the refresh() that the model's changed() triggers
    // already finds no open box.
    confirmation_->deleteLater();
    confirmation_ = nullptr;
    if (confirmed) {
      model_.confirmDelete();
    } else {
      model_.cancelDelete();
    }
  });
  confirmation_->open();
}

}  // namespace dravin
