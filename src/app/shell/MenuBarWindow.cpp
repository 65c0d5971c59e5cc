/*
 * Hosts a content widget in a fixed-width popup and puts it beside the tray item or, without a
 * usable item rectangle, the pointer. toggle() settles the size first, because placement() centres
 * and clamps with it, and only then moves and shows the window.
 */
#include "app/shell/MenuBarWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "app/shell/MenuBarWindowFit.h"

namespace dravin {

MenuBarWindow::MenuBarWindow(QWidget* content, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), content_(content) {
  setObjectName(QStringLiteral("menuBarWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  content_->setParent(this);
  layout->addWidget(content_);
  setFixedWidth(kWidth);
  fit_ = new MenuBarWindowFit(*this, *content_, this);
}

MenuBarWindow::~MenuBarWindow() = default;

QPoint MenuBarWindow::placement(const QRect& tray, const QPoint& pointer, const QSize& size, const QRect& screen) {
  const QPoint anchor = tray.isValid() && !tray.isEmpty() ? tray.center() : pointer;
  int x = anchor.x() - size.width() / 2;
  int y;
  if (tray.isValid() && !tray.isEmpty()) {
    // QRect::bottom() is the last row inside the item, hence the + 1: an item on rows 0 to 23 puts
    // the window at 23 + 1 + 4 = 28.
    y = tray.center().y() < screen.center().y() ? tray.bottom() + 1 + kGap : tray.top() - kGap - size.height();
  } else {
    y = pointer.y() < screen.center().y() ? pointer.y() + kGap : pointer.y() - kGap - size.height();
  }
  // The inner max keeps the upper bound from dropping below the lower, which std::clamp forbids; a
  // window wider than the screen sits at its left edge.
  x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
  y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  return {x, y};
}

void MenuBarWindow::toggle(const QRect& tray) {
  if (isVisible()) {
    hide();
    return;
  }
  const QPoint pointer = QCursor::pos();
  const QScreen* screen = QGuiApplication::screenAt(tray.isEmpty() ? pointer : tray.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  // The size hint stands in while the fit has no positive height.
  const QSize size(kWidth, std::max(1, fit_->measuredHeight() > 0 ? static_cast<int>(fit_->measuredHeight())
                                                                     : sizeHint().height()));
  resize(size);
  if (screen) move(placement(tray, pointer, size, screen->availableGeometry()));
  show();
  activateWindow();
}

}  // namespace dravin
