/*
 * Paints a shortcut text on a small rounded key cap whose size follows the text. The font and the
 * ground are chosen once in the constructor; sizeHint measures with the same font that paintEvent
 * draws with, so the cap fits its text.
 */
#include "app/widgets/KeyHint.h"

#include <QPainter>

#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {
constexpr qreal kInsetX = 5;
constexpr qreal kInsetY = 1;
constexpr qreal kRadius = 5;
}  // namespace

KeyHint::KeyHint(const QString& key, bool onDark, QWidget* parent) : QWidget(parent), key_(key), onDark_(onDark) {
  setFont(Typography::sans(11, QFont::DemiBold));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(key_);
}

void KeyHint::setKey(const QString& key) {
  key_ = key;
  setAccessibleName(key_);
  // The width depends on the text and the size policy is Fixed, so the parent layout has to ask
  // for the size again; update alone would paint the new text into the old box.
  updateGeometry();
  update();
}

KeyHint::Colours KeyHint::coloursOf(bool onDark) {
  if (onDark) return {QColor(Qt::white), QColor(Qt::transparent), Palette::withOpacity(Qt::white, 0.35)};
  return {Palette::inkSoft(), QColor(Qt::white), Palette::track()};
}

QSize KeyHint::sizeHint() const {
  const QFontMetricsF fm(font());
  return QSize(qCeil(fm.horizontalAdvance(key_) + 2 * kInsetX), qCeil(fm.height() + 2 * kInsetY));
}

void KeyHint::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Colours c = coloursOf(onDark_);
  // Half a pixel in, because a 1 px pen is centred on its path: the edge stays sharp and inside
  // the widget.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(c.border, 1));
  p.setBrush(c.fill);
  p.drawRoundedRect(r, kRadius, kRadius);
  p.setPen(c.text);
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, key_);
}

}  // namespace dravin
