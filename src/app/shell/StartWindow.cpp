/*
 * Lets the base class settle a close event first, then emits closed() only if the event is still
 * accepted.
 */
#include "app/shell/StartWindow.h"

#include <QCloseEvent>

namespace dravin {

StartWindow::StartWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Dravin"));
  resize(960, 640);
}

void StartWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

}  // namespace dravin
