/*
 * Draws soft shadows under rounded rectangles by rendering black shapes into alpha images,
 * blurring them and keeping the composited result as a pixmap. ShadowPicture::paint compares size,
 * clamped radius and pixel ratio with the cached picture and renders again when one of them
 * differs; setLayers drops the picture because the layers are not part of that comparison.
 * Rendering runs through margin for the padding and blurImage for the softness, which splits the
 * Gaussian into three box widths and runs boxPass along rows and then columns. Strength is applied
 * as painter opacity while drawing, so a fading shadow reuses the same pixmap.
 */
#include "app/widgets/Shadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <vector>

namespace dravin {

namespace Elevations {

const ShadowLayers& lift() {
  // The static keeps the returned reference valid after the call. The values run opacity, blur,
  // offset: a tight edge one pixel down, then a wide blur of 12 six pixels down, which gives a
  // margin of 3 * 6 + 6 + 1 = 25.
  static const ShadowLayers layers{{0.05, 1, 1}, {0.08, 12, 6}};
  return layers;
}

const ShadowLayers& rest() {
  static const ShadowLayers layers{{0.05, 1, 1}, {0.05, 7, 4}};
  return layers;
}

}  // namespace Elevations

namespace {

// A blur radius is about two standard deviations of the Gaussian it stands for.
qreal sigmaOf(qreal blur) { return blur / 2; }

// Widths of three box blurs that together approximate a Gaussian of sigma.
std::array<int, 3> boxesFor(qreal sigma) {
  // For sigma 6 the ideal width is sqrt(145), about 12.04. Widths must be odd to have a centre
  // pixel, so 12 drops to 11 and the upper width is 13. Then m is 1.5, rounded to 2, giving 11,
  // 11, 13.
  const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4));
  std::array<int, 3> sizes{};
  for (int i = 0; i < 3; ++i) sizes[static_cast<std::size_t>(i)] = i < m ? lower : upper;
  return sizes;
}

// One pass of a box blur of half-width r along rows (stride 1) or columns.
void boxPass(uchar* data, int length, int lines, qsizetype step, qsizetype lineStep, int channels, int r,
             std::vector<int>& scratch) {
  if (r <= 0) return;
  // The line is copied first because results overwrite the pixels in place while the sliding
  // window still needs the old values.
  scratch.resize(static_cast<std::size_t>(length));
  const int width = 2 * r + 1;
  for (int line = 0; line < lines; ++line) {
    for (int c = 0; c < channels; ++c) {
      uchar* p = data + line * lineStep + c;
      for (int i = 0; i < length; ++i) scratch[static_cast<std::size_t>(i)] = p[i * step];
      int sum = 0;
      // Indexes past either end are clamped, so the edge pixel repeats and the divisor can stay at
      // the full width.
      for (int i = -r; i <= r; ++i) sum += scratch[static_cast<std::size_t>(std::clamp(i, 0, length - 1))];
      for (int i = 0; i < length; ++i) {
        // Half the width is added so that the integer division rounds to nearest instead of
        // darkening with each pass.
        p[i * step] = static_cast<uchar>((sum + width / 2) / width);
        const int out = std::clamp(i - r, 0, length - 1);
        const int in = std::clamp(i + r + 1, 0, length - 1);
        sum += scratch[static_cast<std::size_t>(in)] - scratch[static_cast<std::size_t>(out)];
      }
    }
  }
}

}  // namespace

void blurImage(QImage& image, qreal sigma) {
  if (sigma <= 0.2 || image.isNull()) return;
  // Averaging needs premultiplied colour, or the hidden colour of transparent pixels would bleed
  // into visible ones.
  if (image.format() != QImage::Format_Alpha8 && image.format() != QImage::Format_ARGB32_Premultiplied) {
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  const int channels = image.format() == QImage::Format_Alpha8 ? 1 : 4;
  uchar* data = image.bits();
  // Rows can be padded, so the step between lines comes from the image and not from width times
  // channels.
  const qsizetype line = image.bytesPerLine();
  std::vector<int> scratch;
  for (int box : boxesFor(sigma)) {
    const int r = (box - 1) / 2;
    // The two calls swap the steps: first along a row with rows as lines, then down a column with
    // columns as lines.
    boxPass(data, image.width(), image.height(), channels, line, channels, r, scratch);
    boxPass(data, image.height(), image.width(), line, channels, channels, r, scratch);
  }
}

void ShadowPicture::setLayers(ShadowLayers layers) {
  if (layers == layers_) return;
  layers_ = std::move(layers);
  cached_ = QPixmap();
}

qreal ShadowPicture::margin() const {
  qreal m = 0;
  // Three sigmas take in nearly the whole Gaussian; the offset and one spare pixel come on top.
  // The largest layer decides, and no layers give 0.
  for (const ShadowLayer& l : layers_) m = std::max(m, std::ceil(3 * sigmaOf(l.blur) + std::abs(l.y) + 1));
  return m;
}

void ShadowPicture::paint(QPainter& painter, const QRectF& shape, qreal radius, qreal strength) {
  if (layers_.empty() || strength <= 0 || shape.isEmpty()) return;
  const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  // Clamping before the comparison lets radii past half the shorter side share a picture: on a 200
  // by 40 shape, 30 and 50 both become 20.
  const qreal r = std::min(radius, std::min(shape.width(), shape.height()) / 2);
  const qreal m = margin();
  if (cached_.isNull() || cachedSize_ != shape.size() || cachedRadius_ != r || cachedRatio_ != ratio) {
    const QSize pixels = ((shape.size() + QSizeF(2 * m, 2 * m)) * ratio).toSize();
    QImage result(pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    for (const ShadowLayer& layer : layers_) {
      QImage alpha(pixels, QImage::Format_Alpha8);
      alpha.fill(0);
      {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.setPen(Qt::NoPen);
        // An opacity of 0.08 becomes alpha 82 here. Layer opacities must stay at or below 0.25,
        // where the fourfold value reaches 255.
        p.setBrush(QColor(0, 0, 0, qRound(255 * layer.opacity * 4)));
        p.drawRoundedRect(QRectF(QPointF(m, m + layer.y), shape.size()), r, r);
      }
      // The block above has ended its painter, so the pixels can be changed directly. Sigma is
      // scaled because the image is in device pixels.
      blurImage(alpha, sigmaOf(layer.blur) * ratio);
      // The layer was drawn at four times its opacity so that the 8-bit
      // blur keeps its gradations; take it back down when compositing.
      QPainter p(&result);
      p.setOpacity(0.25);
      p.drawImage(0, 0, alpha);
    }
    cached_ = QPixmap::fromImage(result);
    cached_.setDevicePixelRatio(ratio);
    cachedSize_ = shape.size();
    cachedRadius_ = r;
    cachedRatio_ = ratio;
    ++renders_;
  }
  const qreal before = painter.opacity();
  painter.setOpacity(before * strength);
  painter.drawPixmap(shape.topLeft() - QPointF(m, m), cached_);
  painter.setOpacity(before);
}

}  // namespace dravin
