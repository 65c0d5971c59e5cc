#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace dravin::CardPlacement {

// The floating card opens 24 px left of the pointer with its top 18 px
// below it, and keeps 8 px inside the screen's available area.
inline constexpr qreal kLeftOfPointer = 24;
inline constexpr qreal kBelowPointer = 18;
inline constexpr qreal kInset = 8;
// A move of at most this much in both directions is not made.
inline constexpr qreal kLeastMove = 0.5;

// The card's top-left corner for a card of `size` shown for the pointer at
// `anchor`, on a screen whose available area is `available` (all in the
// same logical coordinates, y growing downwards). When the card would come
// too close to the bottom it goes above the pointer instead; the right
// edge wins over the left when the card is wider than the screen.
QPointF origin(QPointF anchor, QSizeF size, QRectF available);

// Where to move a card now at `current` that belongs at `target`: nothing
// when it differs by no more than half a pixel in both directions.
std::optional<QPointF> move(QPointF current, QPointF target);

}  // namespace dravin::CardPlacement
