/*
 * Draws a ring with a quarter arc that a timer turns between the show and hide events, 30 degrees
 * every 80 ms, so a turn takes 960 ms.
 */
#include "app/widgets/RingSpinner.h"

#include <QPainter>
#include <QtMath>

#include "app/widgets/Motion.h"
#include "app/widgets/Palette.h"

namespace dravin {

RingSpinner::RingSpinner(qreal diameter, QColor arc, QWidget* parent)
    : QWidget(parent), diameter_(diameter), arc_(std::move(arc)) {
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
  resize(sizeHint());
}

qreal RingSpinner::pen() const { return diameter_ >= 18 ? 2.5 : 2.0; }

QSize RingSpinner::sizeHint() const {
  const int side = qCeil(diameter_ + 2 * pen());
  return {side, side};
}

void RingSpinner::showEvent(QShowEvent*) {
  // A timer_ of 0 means none is running, which keeps a repeated show from starting a second. The
  // animation switch is read here only.
  if (timer_ == 0 && Motion::animates()) timer_ = startTimer(80);
}

void RingSpinner::hideEvent(QHideEvent*) {
  if (timer_ != 0) killTimer(timer_);
  timer_ = 0;
}

void RingSpinner::timerEvent(QTimerEvent*) {
  angle_ = (angle_ + 30) % 360;
  update();
}

void RingSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(width() / 2.0 - diameter_ / 2, height() / 2.0 - diameter_ / 2, diameter_, diameter_);
  p.setPen(QPen(Palette::track(), pen()));
  p.drawEllipse(box);
  p.setPen(QPen(arc_, pen(), Qt::SolidLine, Qt::RoundCap));
  // Qt counts sixteenths of a degree anticlockwise, so the minus turns the arc clockwise.
  p.drawArc(box, -angle_ * 16, 90 * 16);
}

}  // namespace dravin
