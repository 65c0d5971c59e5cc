/*
 * Builds the sign-in page from top to bottom: picture, title, explanation, then the button with a
 * note on what pressing it does. The caller is expected to run hasLocalRecord first and pass its
 * result in, so the greeting is fixed once the page is made. Showing the page reports the
 * onboarding step.
 */
#include "app/account/SignInWall.h"

#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/account/SignInButton.h"
#include "app/account/SignInButtonModel.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Symbols.h"
#include "core/account/AccountTexts.h"
#include "core/account/Analytics.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "platform/store/Context.h"

namespace dravin {
namespace {

// The illustration, 120 px wide, drawn at the screen's pixel ratio.
class Illustration : public QWidget {
 public:
  explicit Illustration(QWidget* parent) : QWidget(parent) {
    const QSizeF natural = Pictures::naturalSize(QStringLiteral("DinoKeep"));
    // The height follows the picture's own proportions: a natural size of 200 by 150 gives a
    // widget of 120 by 90.
    setFixedSize(120, qRound(120 * natural.height() / natural.width()));
    setAccessibleName(QString());  // decoration only
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    Pictures::paint(painter, QStringLiteral("DinoKeep"), rect());
  }
};

}  // namespace

SignInWall::SignInWall(SignInButtonModel& button, Analytics& analytics, bool hasLocalRecord, QWidget* parent)
    : OnboardingPage(parent), analytics_(analytics) {
  setObjectName(QStringLiteral("signInWall"));
  const AccountTexts::WallTexts texts = AccountTexts::signInWall(hasLocalRecord);
  column()->addWidget(new Illustration(this));
  addTitle(texts.title);
  addText(texts.explanation, 16, Palette::inkSoft())->setObjectName(QStringLiteral("explanation"));

  auto* group = new QWidget(this);
  auto* groupColumn = new QVBoxLayout(group);
  groupColumn->setContentsMargins(0, 4, 0, 0);
  groupColumn->setSpacing(10);
  // The group owns the button as its Qt parent; button_ only points to it.
  button_ = new SignInButton(button, 44, group);
  button_->setMaximumWidth(320);
  groupColumn->addWidget(button_);
  groupColumn->addWidget(paragraph(QStringLiteral("A browser window opens for Apple, then brings you back here. You can "
                                                  "delete your account any time in Settings."),
                                   12, Palette::inkMuted(), group));
  column()->addWidget(group);
  column()->addStretch(1);
}

bool SignInWall::hasLocalRecord(store::Context& context) {
  const qint64 words = context.count<Word>();
  // lastQueryFailed speaks of the latest query, so it is read before the second count replaces the
  // answer.
  const bool wordsFailed = context.lastQueryFailed();
  const qint64 readings = context.count<StoredReading>();
  const bool readingsFailed = context.lastQueryFailed();
  // Three words and a failed readings count give 3 + 0, so true. If both counts fail the sum is 0
  // and the greeting is the one for an empty notebook.
  return (wordsFailed ? 0 : words) + (readingsFailed ? 0 : readings) > 0;
}

void SignInWall::showEvent(QShowEvent* event) {
  OnboardingPage::showEvent(event);
  // Spontaneous shows come from the window system, such as a restore after minimising, and would
  // report the same view again.
  if (event->spontaneous()) return;
  analytics_.capture(QStringLiteral("onboarding_step_viewed"),
                     {{QStringLiteral("version"), QStringLiteral("mac")}, {QStringLiteral("step"), QStringLiteral("sign_in")}});
}

}  // namespace dravin
