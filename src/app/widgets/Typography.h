#pragma once

#include <QFont>

namespace dravin {

// Text styles. Sizes are in logical pixels (the design's points); the
// families are the desktop's sans and serif fonts as fontconfig resolves
// "sans-serif" and "serif".
namespace Typography {

// Letter tracking of a display title at `size`: tighter the larger the
// title, none below 20.
qreal displayTracking(qreal size);

// The sans font at `size` and `weight`, with `tracking` pixels between letters.
QFont sans(qreal size, QFont::Weight weight = QFont::Normal, qreal tracking = 0);
// A display title: bold sans at `size` with its display tracking.
QFont display(qreal size, QFont::Weight weight = QFont::Bold);
// The reader's serif at `size`.
QFont serif(qreal size, QFont::Weight weight = QFont::Normal);

}  // namespace Typography

}  // namespace dravin
