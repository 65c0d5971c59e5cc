/*
 * Paints a flame from one symbol drawn twice, a large outer shape and a smaller inner one on top,
 * in colours that depend on whether it is lit. The size is fixed at construction; only the lit
 * state can change, and a real change asks for a repaint.
 */
#include "app/widgets/Flame.h"

#include <QPainter>

#include "app/widgets/Palette.h"
#include "app/widgets/Symbols.h"

namespace dravin {

namespace {
constexpr qreal kInner = 0.52;
constexpr qreal kDrop = 0.16;
const QString kSymbol = QStringLiteral("flame.fill");
}  // namespace

Flame::Flame(qreal size, bool lit, QWidget* parent) : QWidget(parent), size_(size), lit_(lit) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedSize(sizeHint());
  setAccessibleName(QString());
  setFocusPolicy(Qt::NoFocus);
}

void Flame::setLit(bool lit) {
  if (lit_ == lit) return;
  lit_ = lit;
  update();
}

Flame::Colours Flame::coloursOf(bool lit) {
  if (lit) return {Palette::flameOuter(), Palette::flameInner()};
  return {Palette::unread(), Palette::fill()};
}

QRectF Flame::outerBox(qreal size) { return QRectF(0, 0, size, size); }

// Centred across, then pushed down: for size 100 the inner box is 52 wide at x 24, y 24 + 16 = 40,
// and ends at 92, still inside the outer one.
QRectF Flame::innerBox(qreal size) {
  const qreal inner = size * kInner;
  return QRectF((size - inner) / 2, (size - inner) / 2 + size * kDrop, inner, inner);
}

QSize Flame::sizeHint() const { return QSize(qCeil(size_), qCeil(size_)); }

void Flame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const Colours c = coloursOf(lit_);
  Symbols::paint(p, kSymbol, outerBox(size_), c.outer);
  Symbols::paint(p, kSymbol, innerBox(size_), c.inner);
}

}  // namespace dravin
