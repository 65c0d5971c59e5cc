#pragma once

#include <QPixmap>
#include <QRectF>
#include <QSizeF>

#include <vector>

class QPainter;

namespace dravin {

// One black shadow: its opacity, blur radius and downward offset.
struct ShadowLayer {
  qreal opacity;
  qreal blur;
  qreal y;
  bool operator==(const ShadowLayer&) const = default;
};

using ShadowLayers = std::vector<ShadowLayer>;

// The two elevations of the look, each two layers drawn in this order.
namespace Elevations {
// Cards that stand off the page (surfaces, the continue card).
const ShadowLayers& lift();
// Things that rest on the page (banners, reading rows).
const ShadowLayers& rest();
}  // namespace Elevations

// The blurred shadow of a rounded rectangle, made once for each size,
// corner radius and pixel ratio and drawn from the cache after that.
class ShadowPicture {
 public:
  ShadowPicture() = default;
  explicit ShadowPicture(ShadowLayers layers) : layers_(std::move(layers)) {}

  void setLayers(ShadowLayers layers);
  const ShadowLayers& layers() const { return layers_; }

  // How far the shadow reaches outside the shape.
  qreal margin() const;
  // Draws the shadow of the rounded rectangle `shape` (radius `radius`;
  // half the height or more makes a capsule), with every layer's opacity
  // times `strength`.
  void paint(QPainter& painter, const QRectF& shape, qreal radius, qreal strength = 1);

  // Times the picture was made (tests: once per size, not once per paint).
  int renders() const { return renders_; }

 private:
  ShadowLayers layers_;
  QPixmap cached_;
  QSizeF cachedSize_;
  qreal cachedRadius_ = -1;
  qreal cachedRatio_ = 0;
  int renders_ = 0;
};

// Blurs an 8-bit alpha or 32-bit image in place with a Gaussian of `sigma`
// pixels (three box passes).
void blurImage(QImage& image, qreal sigma);

}  // namespace dravin
