#include "app/settings/SettingsWindow.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/settings/ShortcutRecorder.h"
#include "app/widgets/Palette.h"

namespace dravin {

SettingsWindow::SettingsWindow(KeyTriggerState& state, Defaults& defaults, Analytics& analytics, QWidget* parent)
    : QWidget(parent, Qt::Window), shortcut_(new ShortcutRecorder(state, defaults, analytics, this)) {
  setWindowTitle(QStringLiteral("Settings"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(10);
  column->addWidget(shortcut_);
  column->addStretch(1);
  resize(520, 120);
}

void SettingsWindow::paintEvent(QPaintEvent*) {
  // Drawn in the light look whatever the desktop's colour scheme.
  QPainter(this).fillRect(rect(), Palette::page());
}

}  // namespace dravin
