#pragma once

#include <QGraphicsEffect>

#include "app/widgets/Shadow.h"

namespace dravin {

// How a widget stands on its page: the shadow under its rounded shape,
// drawn outside the widget's own rectangle, and the press look (scale
// about the centre and opacity) of the buttons. One per widget; the
// offline dimming of a control that needs the network multiplies in.
class Elevation : public QGraphicsEffect {
  Q_OBJECT

 public:
  explicit Elevation(ShadowLayers layers = {}, qreal radius = 0, QObject* parent = nullptr);

  void setLayers(ShadowLayers layers);
  // Corner radius of the shape that casts the shadow; half the height or
  // more makes a capsule.
  void setRadius(qreal radius);
  // Multiplies every shadow layer's opacity (a hover shadow fades in).
  void setStrength(qreal strength);
  qreal strength() const { return strength_; }
  void setScale(qreal scale);
  qreal scale() const { return scale_; }
  // The widget's own opacity (pressed pills).
  void setOpacity(qreal opacity);
  qreal opacity() const { return opacity_; }
  // A second opacity for dimming from outside (offline).
  void setDim(qreal dim);
  qreal dim() const { return dim_; }

  QRectF boundingRectFor(const QRectF& rect) const override;

  const ShadowPicture& shadow() const { return shadow_; }

 protected:
  void draw(QPainter* painter) override;

 private:
  ShadowPicture shadow_;
  qreal radius_ = 0;
  qreal strength_ = 1;
  qreal scale_ = 1;
  qreal opacity_ = 1;
  qreal dim_ = 1;
};

// The widget's Elevation, made (with no shadow) when it has none yet.
Elevation* elevationOf(QWidget* widget);

}  // namespace dravin
