#include "app/settings/SettingsWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/settings/ShortcutRecorder.h"
#include "app/shell/AboutSection.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "core/capture/DesktopCapture.h"
#include "core/capture/KeyTriggerState.h"

namespace dravin {

SettingsWindow::SettingsWindow(KeyTriggerState& state, Defaults& defaults, Analytics& analytics, AboutSection* about,
                               std::optional<DesktopShortcut> desktop, QWidget* parent)
    : QWidget(parent, Qt::Window),
      state_(state),
      shortcut_(new ShortcutRecorder(state, defaults, analytics, this)),
      desktop_(std::move(desktop)) {
  setWindowTitle(QStringLiteral("Settings"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(10);
  column->addWidget(shortcut_);
  if (desktop_) {
    DesktopCapture gnome;
    gnome.desktopSetting = true;
    auto* row = new QHBoxLayout;
    addButton_ = new PillButton(gnome.addButtonTitle(), PillButton::Kind::Secondary, 34, this);
    desktopNote_ = new QLabel(this);
    desktopNote_->setTextFormat(Qt::PlainText);
    desktopNote_->setWordWrap(true);
    row->addWidget(addButton_);
    row->addWidget(desktopNote_, 1);
    column->addLayout(row);
    connect(addButton_, &QAbstractButton::clicked, this, [this] {
      const bool added = desktop_->add(state_.shortcut());
      showDesktopShortcut();
      if (!added) desktopNote_->setText(QStringLiteral("The keyboard settings did not take this shortcut."));
    });
    connect(&state_, &KeyTriggerState::shortcutChanged, this, &SettingsWindow::showDesktopShortcut);
    showDesktopShortcut();
  }
  if (about != nullptr) {
    about->setParent(this);
    column->addSpacing(14);
    column->addWidget(about);
  }
  column->addStretch(1);
  resize(520, about != nullptr ? 260 : 120);
}

void SettingsWindow::showDesktopShortcut() {
  const Shortcut& shortcut = state_.shortcut();
  if (shortcut == Shortcut::standard()) {
    // Ctrl+C twice is never handed to the desktop: it would take the copy
    // key from every application.
    addButton_->hide();
    desktopNote_->setText(QStringLiteral("Choose a shortcut of your own to capture in every window."));
    return;
  }
  if (desktop_->needed && !desktop_->needed()) {
    // The desktop's portal watches the shortcut: nothing to add.
    addButton_->hide();
    desktopNote_->setText(QString());
    return;
  }
  const bool added = desktop_->isAdded(shortcut);
  addButton_->setVisible(!added);
  desktopNote_->setText(added ? QStringLiteral("%1 is in this computer's keyboard settings.").arg(shortcut.display)
                              : QStringLiteral("Add %1 to this computer's keyboard settings to capture with it.")
                                    .arg(shortcut.display));
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

void SettingsWindow::paintEvent(QPaintEvent*) {
  // Drawn in the light look whatever the desktop's colour scheme.
  QPainter(this).fillRect(rect(), Palette::page());
}

}  // namespace dravin
