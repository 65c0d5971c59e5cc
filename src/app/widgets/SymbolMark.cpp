/*
 * Two fixed-size widgets that paint a named symbol or picture through the shared drawing functions
 * on each paint event.
 */
#include "app/widgets/SymbolMark.h"

#include <QPainter>
#include <QtMath>

#include "app/widgets/Symbols.h"

namespace dravin {

SymbolMark::SymbolMark(QString symbol, qreal size, QColor colour, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), size_(size), colour_(colour) {
  // Rounded up so that a fractional size is not cut: 13.5 gets a widget of 14, while paintEvent
  // still draws at 13.5.
  setFixedSize(qCeil(size), qCeil(size));
}

void SymbolMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  Symbols::paint(p, symbol_, QRectF(0, 0, size_, size_), colour_);
}

PictureMark::PictureMark(QString picture, QSizeF size, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
  setFixedSize(qCeil(size.width()), qCeil(size.height()));
  setAccessibleName(QString());
}

void PictureMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  Pictures::paint(p, picture_, QRectF(rect()));
}

}  // namespace dravin
