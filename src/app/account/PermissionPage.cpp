/*
 * Builds the page that explains the accessibility permission and sends the learner to the
 * desktop's settings. The wording comes from the caller's texts, which are read during
 * construction and not kept. Afterwards two events matter: a press of the button, which goes to
 * the settings object, and the page being shown, which is reported to analytics.
 */
#include "app/account/PermissionPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "core/account/Analytics.h"
#include "platform/accessibilitysettings/AccessibilitySettings.h"

namespace dravin {
PermissionPage::PermissionPage(const DesktopCapture::PermissionTexts& texts, AccessibilitySettings& settings,
                               Analytics& analytics, QWidget* parent)
    : OnboardingPage(parent), settings_(settings), analytics_(analytics) {
  setObjectName(QStringLiteral("permissionPage"));
  addTitle(QStringLiteral("Look up anything, anywhere."));
  addText(texts.lead, 16, Palette::inkSoft())->setObjectName(QStringLiteral("lead"));

  // Made with the page as parent; adding it to the column below moves it under the column's
  // holder.
  auto* card = new FilledBox(this);
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(16, 16, 16, 16);
  cardColumn->setSpacing(10);
  cardColumn->addWidget(paragraph(texts.heading, 14, Palette::ink(), card, QFont::DemiBold));
  QLabel* why = paragraph(texts.why, 14, Palette::inkSoft(), card);
  why->setObjectName(QStringLiteral("why"));
  cardColumn->addWidget(why);
  column()->addWidget(card);

  // Created without a parent; addLayout() hands the row, with the button and the note in it, to
  // the column.
  auto* row = new QHBoxLayout;
  row->setSpacing(10);
  button_ = new PillButton(texts.button, PillButton::Kind::Primary, 40, this);
  button_->setObjectName(QStringLiteral("openSettings"));
  row->addWidget(button_);
  QLabel* note = paragraph(texts.note, 12, Palette::inkMuted(), this);
  // The note takes the width beside the button and wraps there.
  row->addWidget(note, 1);
  column()->addLayout(row);
  column()->addStretch(1);

  connect(button_, &QAbstractButton::clicked, this, [this] {
    // Both, on every press: the switch may have been turned off again meanwhile.
    settings_.requestAccess();
    settings_.openSettings();
  });
}

void PermissionPage::showEvent(QShowEvent* event) {
  OnboardingPage::showEvent(event);
  // Shows that come from the window system, such as restoring a minimised window, are not counted
  // as another view of the step.
  if (event->spontaneous()) return;
  analytics_.capture(QStringLiteral("onboarding_step_viewed"),
                     {{QStringLiteral("version"), QStringLiteral("mac")}, {QStringLiteral("step"), QStringLiteral("permission")}});
}

}  // namespace dravin
