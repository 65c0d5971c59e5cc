/*
 * Places the panel's popup window and keeps its height equal to its content. open refreshes the
 * model, measures the view, positions the window and gives the lookup field the focus. While it is
 * visible, a layout request leads to fit on a later turn of the event loop, which changes only the
 * height.
 */
#include "app/traypanel/MenuPopup.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/traypanel/MenuPanelModel.h"
#include "app/traypanel/MenuPanelView.h"
#include "platform/logging/Log.h"

namespace dravin {

QRect popupGeometry(const std::optional<QRect>& icon, QPoint pointer, QSize size, const QRect& available) {
  const QRect anchor = icon && icon->isValid() ? *icon : QRect(pointer, QSize(1, 1));
  // With a 24 px wide icon at x 1800 and a popup 300 wide, x is 1800 - 138 = 1662; on a screen
  // 1920 wide the clamp below moves it to 1620.
  int x = anchor.x() + (anchor.width() - size.width()) / 2;
  int y = anchor.bottom() + 1;
  if (y + size.height() > available.bottom() + 1 && anchor.top() - size.height() >= available.top()) {
    y = anchor.top() - size.height();
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow; a popup too large for the area starts at its left or top edge.
  x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width()));
  y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
  return QRect(QPoint(x, y), size);
}

QRect refitted(const QRect& window, int height) {
  if (std::abs(window.height() - height) < 1) return window;
  return QRect(window.topLeft(), QSize(window.width(), height));
}

MenuPopup::MenuPopup(MenuPanelModel& model, std::function<std::optional<QImage>(const QUrl&)> siteIcons,
                     QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), model_(model) {
  setAttribute(Qt::WA_ShowWithoutActivating, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Keeps the layout from imposing a minimum size on the window, whose geometry is set by open and
  // fit.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  view_ = new MenuPanelView(model_, std::move(siteIcons), this);
  layout->addWidget(view_);
  connect(&model_, &MenuPanelModel::closeRequested, this, &QWidget::hide);
}

void MenuPopup::open(const std::optional<QRect>& icon, QPoint pointer) {
  model_.shown();
  QScreen* screen = QGuiApplication::screenAt(icon ? icon->center() : pointer);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  // Applies pending layout changes now, since the size hint is read before the window is shown.
  layout()->activate();
  const QSize size(MenuPanelView::kWidth, view_->sizeHint().height());
  setGeometry(popupGeometry(icon, pointer, size, available));
  show();
  raise();
  activateWindow();
  view_->lookupField()->setFocus();
}

bool MenuPopup::event(QEvent* event) {
  // The panel's content changed its size: refit on the next turn, once the
  // layout has settled.
  if (event->type() == QEvent::LayoutRequest) QTimer::singleShot(0, this, &MenuPopup::fit);
  return QWidget::event(event);
}

void MenuPopup::fit() {
  if (!isVisible()) return;
  layout()->activate();
  const int height = view_->sizeHint().height();
  if (height <= 0) return;
  const QRect target = refitted(geometry(), height);
  // Ends the cycle should a resize itself bring another layout request.
  if (target == geometry()) return;
  qCInfo(lcApp, "menu panel refit %d -> %d", geometry().height(), height);
  setGeometry(target);
}

void MenuPopup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit closed();
}

}  // namespace dravin
