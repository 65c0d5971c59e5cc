/*
 * Stores the title as given and sends the window title and accessible name through one fallback,
 * so the two agree.
 */
#include "app/widgets/DravinWindow.h"

namespace dravin {

DravinWindow::DravinWindow(QWidget* parent) : QMainWindow(parent) { setTitle(QString()); }

QString DravinWindow::shownTitle(const QString& title) {
  return title.isEmpty() ? QStringLiteral("Dravin") : title;
}

void DravinWindow::setTitle(const QString& title) {
  title_ = title;
  setWindowTitle(shownTitle(title));
  setAccessibleName(shownTitle(title));
}

}  // namespace dravin
