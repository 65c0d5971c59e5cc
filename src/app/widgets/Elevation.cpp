/*
 * Draws a widget and the shadow beneath it as a graphics effect, scaled and faded as one. The
 * setters store a value and ask for a repaint, and draw() combines the values. Only new layers
 * also renew the bounding rectangle, because its margin comes from the shadow alone.
 */
#include "app/widgets/Elevation.h"

#include <QPainter>
#include <QWidget>

namespace dravin {

Elevation::Elevation(ShadowLayers layers, qreal radius, QObject* parent)
    : QGraphicsEffect(parent), shadow_(std::move(layers)), radius_(radius) {}

void Elevation::setLayers(ShadowLayers layers) {
  shadow_.setLayers(std::move(layers));
  updateBoundingRect();
  update();
}

void Elevation::setRadius(qreal radius) {
  // Setting the value already held costs no repaint; the setters below do the same.
  if (radius_ == radius) return;
  radius_ = radius;
  update();
}

void Elevation::setStrength(qreal strength) {
  if (strength_ == strength) return;
  strength_ = strength;
  update();
}

void Elevation::setScale(qreal scale) {
  if (scale_ == scale) return;
  scale_ = scale;
  update();
}

void Elevation::setOpacity(qreal opacity) {
  if (opacity_ == opacity) return;
  opacity_ = opacity;
  update();
}

void Elevation::setDim(qreal dim) {
  if (dim_ == dim) return;
  dim_ = dim;
  update();
}

QRectF Elevation::boundingRectFor(const QRectF& rect) const {
  const qreal m = shadow_.margin();
  return rect.adjusted(-m, -m, m, m);
}

void Elevation::draw(QPainter* painter) {
  const QRectF shape = sourceBoundingRect(Qt::LogicalCoordinates);
  // The two multiply, so a pressed look of 0.8 on a control dimmed to 0.5 gives 0.4.
  const qreal opacity = opacity_ * dim_;
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  if (scale_ != 1) {
    const QPointF centre = shape.center();
    // Moving the centre to the origin and back keeps it in place: a shape 100 wide at scale 0.96
    // draws in by 2 on each side.
    painter->translate(centre);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
  }
  painter->setOpacity(painter->opacity() * opacity);
  // Painted first, so the widget's picture covers it.
  shadow_.paint(*painter, shape, radius_, strength_);
  // The widget is drawn through a picture of it at the device's pixel
  // density, which Qt keeps until the widget changes; drawing it straight
  // to the painter misplaces it when a window is rendered off screen.
  QPoint offset;
  const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
  painter->drawPixmap(offset, picture);
  painter->restore();
}

Elevation* elevationOf(QWidget* widget) {
  // A widget holds one effect: setGraphicsEffect takes ownership of the new one and deletes an
  // effect of another kind.
  if (auto* elevation = qobject_cast<Elevation*>(widget->graphicsEffect())) return elevation;
  auto* elevation = new Elevation({}, 0, widget);
  widget->setGraphicsEffect(elevation);
  return elevation;
}

}  // namespace dravin
