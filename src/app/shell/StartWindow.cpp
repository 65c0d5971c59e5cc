#include "app/shell/StartWindow.h"

namespace dravin {

StartWindow::StartWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Dravin"));
  resize(960, 640);
}

}  // namespace dravin
