/*
 * Draws a capsule button whose symbol, label and trailing widget are centred as one run.
 * contentWidth measures that run for sizeHint, placeTrailing and paintEvent alike, so a change to
 * what is drawn has to be made there too. The press effect takes another path: pressed and
 * released move press_, which sets scale and opacity on elevation_ and leaves paintEvent unaware
 * of it.
 */
#include "app/widgets/PillButton.h"

#include <QPainter>
#include <QPainterPath>

#include "app/widgets/Elevation.h"
#include "app/widgets/Motion.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {

constexpr qreal kInset = 14;
constexpr qreal kSymbolGap = 6;
constexpr qreal kTrailingGap = 8;
constexpr qreal kPressedScale = 0.97;
constexpr qreal kPressedOpacity = 0.85;

// A radius of half the height makes the ends half circles; painting and hit testing share this
// shape.
QPainterPath capsule(const QRectF& r) {
  QPainterPath path;
  path.addRoundedRect(r, r.height() / 2, r.height() / 2);
  return path;
}

}  // namespace

PillButton::Colours PillButton::coloursOf(Kind kind) {
  switch (kind) {
    case Kind::Primary:
      return {QColor(Qt::white), Palette::ink(), QColor(Qt::transparent)};
    case Kind::Secondary:
      return {Palette::ink(), Palette::fill(), QColor(Qt::transparent)};
    case Kind::Outline:
      return {Palette::ink(), QColor(Qt::white), Palette::field()};
    case Kind::Green:
      return {QColor(Qt::white), Palette::green(), QColor(Qt::transparent)};
  }
  // Reached only by a value outside the enum.
  return {};
}

PillButton::PillButton(const QString& text, Kind kind, qreal height, QWidget* parent)
    : QAbstractButton(parent),
      kind_(kind),
      height_(height),
      elevation_(elevationOf(this)),
      press_(new Spring(0.15, this)) {
  setText(text);
  setFont(Typography::sans(13, QFont::DemiBold));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover, false);
  connect(this, &QAbstractButton::pressed, this, [this] { pressChanged(true); });
  connect(this, &QAbstractButton::released, this, [this] { pressChanged(false); });
  // t runs from 0 at rest to 1 when pressed; at 0.5 the scale is 0.985 and the opacity 0.925.
  connect(press_, &Spring::moved, this, [this](qreal t) {
    elevation_->setScale(1 - (1 - kPressedScale) * t);
    elevation_->setOpacity(1 - (1 - kPressedOpacity) * t);
  });
}

void PillButton::setKind(Kind kind) {
  kind_ = kind;
  // Kinds differ in colour only, so no new layout is needed.
  update();
}

void PillButton::setSymbol(const QString& symbol) {
  symbol_ = symbol;
  updateGeometry();
  update();
}

void PillButton::setTrailing(QWidget* trailing) {
  trailing_ = trailing;
  if (trailing_ != nullptr) {
    // The pill becomes the parent and so the owner; setParent also hides the widget, hence the
    // show below.
    trailing_->setParent(this);
    // Lets clicks on the trailing widget reach the button.
    trailing_->setAttribute(Qt::WA_TransparentForMouseEvents);
    trailing_->show();
  }
  updateGeometry();
  placeTrailing();
}

qreal PillButton::contentWidth() const {
  // A 60 px label with a symbol takes 60 + 13 + 6 = 79, and a 20 px trailing widget makes it 107;
  // sizeHint then asks for 135.
  qreal w = fontMetrics().horizontalAdvance(text());
  if (!symbol_.isEmpty()) w += 13 + (text().isEmpty() ? 0 : kSymbolGap);
  if (trailing_ != nullptr) w += kTrailingGap + trailing_->sizeHint().width();
  return w;
}

QSize PillButton::sizeHint() const { return QSize(qCeil(contentWidth() + 2 * kInset), qRound(height_)); }

void PillButton::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  placeTrailing();
}

void PillButton::placeTrailing() {
  if (trailing_ == nullptr) return;
  const QSize hint = trailing_->sizeHint();
  // The end of the centred run less the widget's width: at 135 px wide, 14 + 107 - 20 = 101, which
  // leaves 14 px to the edge.
  const qreal left = (width() - contentWidth()) / 2 + contentWidth() - hint.width();
  trailing_->setGeometry(qRound(left), (height() - hint.height()) / 2, hint.width(), hint.height());
}

// A quick tap turns back from wherever the press had got to.
void PillButton::pressChanged(bool pressed) { press_->moveTo(pressed ? 1 : 0); }

// The corners outside the curve do not count as the button.
bool PillButton::hitButton(const QPoint& pos) const { return capsule(QRectF(rect())).contains(pos); }

void PillButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const Colours c = coloursOf(kind_);
  const QRectF r = QRectF(rect());
  p.fillPath(capsule(r), c.fill);
  if (c.border.alpha() > 0) {
    // One pixel inside the edge.
    p.setPen(QPen(c.border, 1));
    p.setBrush(Qt::NoBrush);
    // The pen straddles its path, so half a pixel of inset keeps the whole line inside.
    p.drawPath(capsule(r.adjusted(0.5, 0.5, -0.5, -0.5)));
  }
  const qreal content = contentWidth();
  qreal x = (width() - content) / 2;
  if (!symbol_.isEmpty()) {
    Symbols::paint(p, symbol_, QRectF(x, (height() - 13) / 2.0, 13, 13), c.label);
    x += 13 + (text().isEmpty() ? 0 : kSymbolGap);
  }
  p.setPen(c.label);
  p.setFont(font());
  const qreal textWidth = fontMetrics().horizontalAdvance(text());
  p.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace dravin
