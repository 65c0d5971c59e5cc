/*
 * Lays out a padded card with an optional heading above its content and paints the rounded
 * background, while the elevation object is given the shadow's layers and radius.
 */
#include "app/widgets/Surface.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/widgets/Elevation.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/Palette.h"

namespace dravin {

Surface::Surface(std::optional<QString> title, qreal padding, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* layout = new QVBoxLayout(this);
  const int p = qRound(padding);
  layout->setContentsMargins(p, p, p, p);
  layout->setSpacing(kSpacing);
  if (title) {
    heading_ = new Eyebrow(*title, this);
    // Left alignment keeps the heading at its own width.
    layout->addWidget(heading_, 0, Qt::AlignLeft);
  }
  if (content_ != nullptr) layout->addWidget(content_);
  // The stretch takes spare height, so content that does not grow stays at the top.
  layout->addStretch(1);
  auto* elevation = elevationOf(this);
  elevation->setLayers(Elevations::lift());
  // Must match the radius in paintEvent, or the shadow and the card's corners part.
  elevation->setRadius(kRadius);
}

void Surface::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Palette::page());
  p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

}  // namespace dravin
