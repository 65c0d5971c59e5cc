/*
 * Wraps a card widget in a button and animates it. Entering and leaving drive one spring, pressing
 * and releasing another; their moving values go to one shared Elevation as shadow strength and
 * scale. Size questions and all drawing are left to the card.
 */
#include "app/widgets/LiftButton.h"

#include <QPainterPath>
#include <QResizeEvent>

#include "app/widgets/Elevation.h"
#include "app/widgets/Motion.h"

namespace dravin {

namespace {
constexpr qreal kPressedScale = 0.985;
const ShadowLayers kHoverShadow{{0.07, 16, 8}};
}  // namespace

LiftButton::LiftButton(QWidget* content, qreal radius, QWidget* parent)
    : QAbstractButton(parent),
      content_(content),
      radius_(radius),
      elevation_(elevationOf(this)),
      hover_(new Spring(0.25, this)),
      press_(new Spring(0.15, this)) {
  content_->setParent(this);
  // Mouse events pass through the card to the button, which needs both press and release to report
  // a click.
  content_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A button's children would take its Button role and draw their text in
  // ButtonText; the card's labels keep their own (WindowText) colours.
  content_->setBackgroundRole(QPalette::Window);
  setCursor(Qt::PointingHandCursor);
  // Copied once: a policy the card is given later does not reach the button.
  setSizePolicy(content_->sizePolicy());
  elevation_->setLayers(kHoverShadow);
  elevation_->setRadius(radius_);
  elevation_->setStrength(0);
  connect(hover_, &Spring::moved, elevation_, &Elevation::setStrength);
  // Linear from 1 at rest to 0.985 when pressed: at t = 0.5 the scale is 0.9925.
  connect(press_, &Spring::moved, this, [this](qreal t) { elevation_->setScale(1 - (1 - kPressedScale) * t); });
  connect(this, &QAbstractButton::pressed, press_, [this] { press_->moveTo(1); });
  connect(this, &QAbstractButton::released, press_, [this] { press_->moveTo(0); });
}

QSize LiftButton::sizeHint() const { return content_->sizeHint(); }
QSize LiftButton::minimumSizeHint() const { return content_->minimumSizeHint(); }
bool LiftButton::hasHeightForWidth() const { return content_->hasHeightForWidth(); }
int LiftButton::heightForWidth(int width) const { return content_->heightForWidth(width); }

void LiftButton::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  content_->setGeometry(rect());
}

// The card paints itself. The empty body is still required, since QAbstractButton leaves
// paintEvent pure virtual.
void LiftButton::paintEvent(QPaintEvent*) {}

void LiftButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  setHovering(true);
}

void LiftButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  setHovering(false);
}

void LiftButton::setHovering(bool hovering) {
  if (hovering_ == hovering) return;
  hovering_ = hovering;
  hover_->moveTo(hovering ? 1 : 0);
}

// Presses count only inside the rounded outline: with radius 20, the point (2, 2) is about 25 px
// from the corner's centre (20, 20) and misses.
bool LiftButton::hitButton(const QPoint& pos) const {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), radius_, radius_);
  return shape.contains(pos);
}

}  // namespace dravin
