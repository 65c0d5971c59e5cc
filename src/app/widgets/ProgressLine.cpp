/*
 * Paints a capsule track with a filled part over it. value_ is kept as given and clamped only when
 * the filled width is worked out, so value() can return more than 1.
 */
#include "app/widgets/ProgressLine.h"

#include <QPainter>

#include <cmath>

namespace dravin {

ProgressLine::ProgressLine(double value, QColor fill, QColor track, qreal height, QWidget* parent)
    : QWidget(parent), value_(value), fill_(fill), track_(track), height_(height) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The widget rounds up to whole pixels while the bar keeps its exact height: 2.5 is drawn in 3.
  setFixedHeight(qCeil(height_));
}

double ProgressLine::clamped(double value) {
  // NaN fails every comparison, so it lands on 0 with the negatives.
  if (value >= 0) return std::min(value, 1.0);
  return 0;
}

void ProgressLine::setValue(double value) {
  value_ = value;
  update();
}

qreal ProgressLine::filledWidth() const { return clamped(value_) * width(); }

QSize ProgressLine::sizeHint() const { return QSize(100, qCeil(height_)); }
QSize ProgressLine::minimumSizeHint() const { return QSize(0, qCeil(height_)); }

void ProgressLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const qreal r = height_ / 2;
  p.setBrush(track_);
  p.drawRoundedRect(QRectF(0, 0, width(), height_), r, r);
  const qreal filled = filledWidth();
  if (filled <= 0) return;
  p.setBrush(fill_);
  // A fill narrower than the bar is high gets a smaller horizontal radius: 2 px wide takes 1.
  p.drawRoundedRect(QRectF(0, 0, filled, height_), std::min(r, filled / 2), r);
}

}  // namespace dravin
