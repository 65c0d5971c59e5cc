/*
 * Refits the popup window to its content through event filters on both widgets. A layout request
 * on the content measures it, and a changed height queues refit; showing or activating the window
 * queues one too, because refit does nothing while the window is hidden.
 */
#include "app/traypanel/PopupFit.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cmath>

#include "platform/logging/Log.h"

namespace dravin {

PopupFit::PopupFit(QWidget& window, QWidget& content, QObject* parent)
    : QObject(parent), window_(&window), content_(&content) {
  window.installEventFilter(this);
  content.installEventFilter(this);
  measure();
}

void PopupFit::setMeasuredHeight(qreal height) {
  if (height == height_) return;
  height_ = height;
  fit();
}

bool PopupFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ && event->type() == QEvent::LayoutRequest) {
    measure();
  } else if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
    fit();
  }
  // The filter only observes, so both widgets still get their events.
  return false;
}

void PopupFit::measure() {
  if (!content_) return;
  const int width = content_->width();
  // Content with wrapped text has a height that depends on its width, which a plain size hint
  // would miss.
  setMeasuredHeight(content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height());
}

void PopupFit::fit() {
  QTimer::singleShot(0, this, &PopupFit::refit);
}

void PopupFit::refit() {
  if (!window_ || !window_->isVisible() || height_ <= 0) return;
  const QRect frame = window_->geometry();
  // A window of 400 px stays as it is for a height of 400.6, but becomes 401 for 401.2.
  if (std::abs(frame.height() - height_) < 1) return;
  const int top = frame.top();
  const int height = static_cast<int>(std::lround(height_));
  qCInfo(lcApp, "menu panel refit %ld -> %ld", static_cast<long>(frame.height()), static_cast<long>(height_));
  window_->setGeometry(frame.x(), top, frame.width(), height);
  // Looks again a turn later, in case something else has resized the window; rounding alone leaves
  // at most half a pixel and is not reported.
  QTimer::singleShot(0, this, [this] {
    if (!window_) return;
    const int now = window_->geometry().height();
    if (std::abs(now - height_) >= 1) qCCritical(lcApp, "menu panel refit undone: %ld", static_cast<long>(now));
  });
}

}  // namespace dravin
