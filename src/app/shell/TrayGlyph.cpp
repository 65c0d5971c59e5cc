#include "app/shell/TrayGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dravin {
namespace {

// The drawing is laid out on 18 x 18 units with y growing upward; each
// point is turned into pixels with y flipped.
constexpr qreal kUnits = 18;

class Pen {
 public:
  Pen(QPainter& painter, int pixels, const QColor& ink) : painter_(painter), ink_(ink), scale_(pixels / kUnits) {}

  QPointF at(qreal x, qreal y) const { return {x * scale_, (kUnits - y) * scale_}; }

  void stroke(const QPainterPath& path, qreal width) {
    QPen pen(ink_, width * scale_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter_.strokePath(path, pen);
  }

  // A circular arc from `from` to `from + sweep` degrees, counter-clockwise
  // for a positive sweep, as the picture shows it.
  QPainterPath arc(qreal cx, qreal cy, qreal radius, qreal from, qreal sweep) const {
    const QPointF centre = at(cx, cy);
    const qreal r = radius * scale_;
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    QPainterPath path;
    path.arcMoveTo(box, from);
    path.arcTo(box, from, sweep);
    return path;
  }

  // The oval inside the rectangle whose lower left corner is (x, y).
  QPainterPath oval(qreal x, qreal y, qreal width, qreal height) const {
    const QPointF topLeft = at(x, y + height);
    QPainterPath path;
    path.addEllipse(QRectF(topLeft, QSizeF(width * scale_, height * scale_)));
    return path;
  }

 private:
  QPainter& painter_;
  QColor ink_;
  qreal scale_;
};

}  // namespace

QColor TrayGlyph::ink(std::optional<ColorScheme> scheme, const QColor& desktopText) {
  if (scheme == ColorScheme::PreferDark) return QColor(kLightInk);
  if (scheme == ColorScheme::PreferLight) return QColor(kDarkInk);
  if (!desktopText.isValid()) return QColor(kDarkInk);
  // The strokes are drawn opaque; their smoothing gives the edges.
  QColor opaque = desktopText;
  opaque.setAlpha(255);
  return opaque;
}

void TrayGlyph::paint(QPainter& painter, bool lit, qreal pixels, const QColor& ink) {
  painter.setRenderHint(QPainter::Antialiasing);
  Pen pen(painter, pixels, ink);

  QPainterPath head;
  head.moveTo(pen.at(1.9, 2.6));
  head.cubicTo(pen.at(1.7, 4.8), pen.at(1.9, 6.7), pen.at(2.6, 8.2));
  head.cubicTo(pen.at(3.5, 11.3), pen.at(5.6, 13.2), pen.at(8.4, 13.2));
  head.cubicTo(pen.at(11.5, 13.2), pen.at(13.5, 11.3), pen.at(13.9, 8.6));
  head.cubicTo(pen.at(14.3, 6.6), pen.at(14.4, 4.6), pen.at(14.3, 2.6));
  pen.stroke(head, 1.25);

  for (const qreal y : {9.0, 6.3, 3.6}) pen.stroke(pen.arc(14.3, y, 1.4, 78, -156), 1.0);

  pen.stroke(pen.oval(5.3, 6.3, 1.7, 2.3), 0.95);
  pen.stroke(pen.oval(9.4, 6.5, 1.7, 2.3), 0.95);
  pen.stroke(pen.arc(8.2, 4.9, 1.35, 205, 130), 0.95);

  if (lit) {
    QPainterPath rays;
    rays.moveTo(pen.at(1.5, 12.2));
    rays.lineTo(pen.at(2.2, 13.9));
    rays.moveTo(pen.at(0.3, 10.2));
    rays.lineTo(pen.at(1.7, 10.8));
    pen.stroke(rays, 1.1);
  }
}

QImage TrayGlyph::image(bool lit, int pixels, const QColor& ink) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint(painter, lit, pixels, ink);
  return image;
}

QString TrayGlyph::iconName(bool lit, const QColor& ink) {
  const QRgb rgb = ink.rgba();
  if (rgb != kLightInk && rgb != kDarkInk) return {};
  // Named for the panel it suits; the lit name falls back to the resting one
  // in a theme that lacks it.
  QString name = rgb == kLightInk ? QStringLiteral("dravin-tray-on-dark") : QStringLiteral("dravin-tray-on-light");
  if (lit) name += QStringLiteral("-due");
  return name;
}

QIcon TrayGlyph::icon(bool lit, const QColor& ink) {
  QIcon drawn;
  for (const int size : kSizes) drawn.addPixmap(QPixmap::fromImage(image(lit, size, ink)));
  // A host that takes icon names draws the installed SVG at its own size;
  // where Dravin's icons are not installed the name is not offered.
  const QString name = iconName(lit, ink);
  if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name, drawn);
  return drawn;
}

}  // namespace dravin
