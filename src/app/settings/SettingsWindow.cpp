#include "app/settings/SettingsWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/settings/ShortcutRecorder.h"
#include "app/shell/AboutSection.h"
#include "app/widgets/Palette.h"

namespace dravin {

SettingsWindow::SettingsWindow(KeyTriggerState& state, Defaults& defaults, Analytics& analytics, AboutSection* about,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), shortcut_(new ShortcutRecorder(state, defaults, analytics, this)) {
  setWindowTitle(QStringLiteral("Settings"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(10);
  column->addWidget(shortcut_);
  if (about != nullptr) {
    about->setParent(this);
    column->addSpacing(14);
    column->addWidget(about);
  }
  column->addStretch(1);
  resize(520, about != nullptr ? 260 : 120);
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
