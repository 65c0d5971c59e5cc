/*
 * Places and shows the popup that holds the tray panel, and also builds the same panel in a plain
 * window. Opening runs in a fixed order: the model is told, the screen is chosen, the fit measures
 * the content, and only then is the window placed, shown and given focus. Hiding by any route ends
 * in hideEvent, which emits closed().
 */
#include "app/traypanel/TrayPopup.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/traypanel/PopupFit.h"
#include "app/traypanel/TrayPanelModel.h"
#include "app/traypanel/TrayPanelView.h"

namespace dravin {

QRect popupGeometry(const std::optional<QRect>& icon, QPoint pointer, QSize size, const QRect& available) {
  // An icon at x 1000 that is 24 wide, with a panel 380 wide, gives x = 1000 + (24 - 380) / 2 =
  // 822.
  const QRect anchor = icon && icon->isValid() && !icon->isEmpty() ? *icon : QRect(pointer, QSize(1, 1));
  int x = anchor.x() + (anchor.width() - size.width()) / 2;
  int y = anchor.bottom() + 1 + TrayPopup::kGap;
  const int above = anchor.top() - TrayPopup::kGap - size.height();
  // QRect::bottom() is the last row inside, hence the + 1. With 1080 rows available from 0, an
  // icon at 1050 that is 24 tall and a panel of 500, y is 1078 and would end at 1578, so the panel
  // goes above, at 546. If neither side has room it stays below, and the clamp moves it.
  if (y + size.height() > available.bottom() + 1 && above >= available.top()) y = above;
  // std::clamp needs its upper bound to be no less than its lower one. For a window larger than
  // the area the inner max makes both equal, which pins it to the left or top edge.
  x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width()));
  y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
  return QRect(QPoint(x, y), size);
}

TrayPopup::TrayPopup(TrayPanelModel& model, std::function<std::optional<QImage>(const QUrl&)> siteIcons,
                     QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), model_(model) {
  setObjectName(QStringLiteral("trayPopup"));
  // Named for screen readers and the desktop's window lists.
  setWindowTitle(QStringLiteral("Dravin panel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The window's height is the fit's to set, never the layout's.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  view_ = new TrayPanelView(model_, std::move(siteIcons), this);
  layout->addWidget(view_);
  fit_ = new PopupFit(*this, *view_, this);
  connect(&model_, &TrayPanelModel::closeRequested, this, &QWidget::hide);
}

TrayPopup::~TrayPopup() = default;

void TrayPopup::open(const std::optional<QRect>& icon, QPoint pointer) {
  // Comes ahead of measure(), so any change it makes to the content counts in the height.
  model_.shown();
  QScreen* screen = QGuiApplication::screenAt(icon && icon->isValid() && !icon->isEmpty() ? icon->center() : pointer);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  // Placed at the content's height now, so the first frame is already right.
  fit_->measure();
  const QSize size(TrayPanelView::kWidth, std::max(1, static_cast<int>(std::lround(fit_->measuredHeight()))));
  setGeometry(popupGeometry(icon, pointer, size, available));
  show();
  raise();
  activateWindow();
  view_->lookupField()->setFocus();
}

void TrayPopup::toggle(const std::optional<QRect>& icon, QPoint pointer) {
  if (isVisible()) {
    hide();
    return;
  }
  open(icon, pointer);
}

void TrayPopup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  emit closed();
}

std::unique_ptr<QWidget> makePanelWindow(TrayPanelModel& model, std::function<std::optional<QImage>(const QUrl&)> siteIcons) {
  auto window = std::make_unique<QWidget>();
  // The panel's own width, and as tall as its content as that changes.
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window takes the layout's size hint and follows it, so it grows and shrinks with the
  // panel.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(new TrayPanelView(model, std::move(siteIcons), window.get()));
  // Has no height; it is there only to hold the column at the panel's width.
  layout->addSpacerItem(new QSpacerItem(TrayPanelView::kWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
  model.shown();
  return window;
}

}  // namespace dravin
