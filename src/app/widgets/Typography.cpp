#include "app/widgets/Typography.h"

#include <QtMath>

namespace dravin::Typography {

namespace {

QFont make(const QString& family, QFont::StyleHint hint, qreal size, QFont::Weight weight, qreal tracking) {
  QFont font(family);
  font.setStyleHint(hint, QFont::PreferAntialias);
  // Pixel sizes keep the design's proportions whatever the desktop's DPI
  // setting; the device pixel ratio then scales them as a whole.
  font.setPixelSize(qMax(1, qRound(size)));
  font.setWeight(weight);
  if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
  return font;
}

}  // namespace

qreal displayTracking(qreal size) {
  if (size >= 28) return -0.02 * size;
  if (size >= 20) return -0.01 * size;
  return 0;
}

QFont sans(qreal size, QFont::Weight weight, qreal tracking) {
  return make(QStringLiteral("sans-serif"), QFont::SansSerif, size, weight, tracking);
}

QFont display(qreal size, QFont::Weight weight) { return sans(size, weight, displayTracking(size)); }

QFont serif(qreal size, QFont::Weight weight) {
  return make(QStringLiteral("serif"), QFont::Serif, size, weight, 0);
}

}  // namespace dravin::Typography
