/*
 * Pure geometry with no state: one function turns the pointer and the screen into a corner, the
 * other filters out moves too small to make.
 */
#include "core/card/CardPlacement.h"

#include <algorithm>
#include <cmath>

namespace dravin::CardPlacement {

QPointF origin(QPointF anchor, QSizeF size, QRectF available) {
  const qreal left = available.x();
  const qreal right = available.x() + available.width();
  const qreal top = available.y();
  const qreal bottom = available.y() + available.height();
  qreal x = std::max(anchor.x() - kLeftOfPointer, left + kInset);
  x = std::min(x, right - size.width() - kInset);
  qreal y = anchor.y() + kBelowPointer;
  // With bottom 800, pointer y 600 and height 300, 618 + 300 passes 792, so the top becomes 600 -
  // 18 - 300 = 282.
  if (y + size.height() > bottom - kInset) y = std::max(anchor.y() - kBelowPointer - size.height(), top + kInset);
  return {x, y};
}

std::optional<QPointF> move(QPointF current, QPointF target) {
  if (std::abs(current.x() - target.x()) <= kLeastMove && std::abs(current.y() - target.y()) <= kLeastMove) {
    return std::nullopt;
  }
  return target;
}

}  // namespace dravin::CardPlacement
