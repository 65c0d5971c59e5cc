/*
 * Stacks the about section above empty space in a top-level window and emits closed() only once
 * the base class has left the close event accepted.
 */
#include "app/shell/SettingsWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "app/shell/AboutSection.h"

namespace dravin {

SettingsWindow::SettingsWindow(AboutSection* about, QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Dravin Settings"));
  auto* layout = new QVBoxLayout(this);
  about->setParent(this);
  layout->addWidget(about);
  layout->addStretch();
  resize(520, 240);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

}  // namespace dravin
