/*
 * Draws a reading's cover as a picture, as tinted paper with an optional kind mark, or as plain
 * grey while a picture loads. The constructor settles the phase from the cover address and the
 * image cache, and a load that ends later moves it on and asks for a repaint. paintEvent only cuts
 * the corners and picks by phase; the drawing itself is in the static paint, which needs no
 * widget.
 */
#include "app/library/ReadingCover.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/library/CoverImages.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Symbols.h"
#include "core/notebook/StoredReading.h"

namespace dravin {

namespace KindMark {

// The file type counts only for a document; a "video" with a file type still gets the video
// symbol.
QString nameOf(const QString& kindRaw, std::optional<FileType> fileType) {
  if (kindRaw == QLatin1String("document")) {
    switch (fileType.value_or(FileType::Pdf)) {
      case FileType::Epub: return QStringLiteral("IconEPUB");
      case FileType::Txt: return QStringLiteral("IconTXT");
      case FileType::Pdf: return QStringLiteral("IconPDF");
    }
  }
  if (kindRaw == QLatin1String("text")) return QStringLiteral("IconPaste");
  if (kindRaw == QLatin1String("video")) return QStringLiteral("play.rectangle.fill");
  return QStringLiteral("newspaper");
}

void paint(QPainter& painter, const QRectF& box, const QString& kindRaw, std::optional<FileType> fileType,
           const QColor& colour) {
  const QString name = nameOf(kindRaw, fileType);
  if (!Pictures::exists(name)) {
    // A symbol is drawn at 0.78 of the mark's size.
    const qreal side = std::min(box.width(), box.height()) * 0.78;
    // Centred in the box: a box of 20 × 20 gives a side of 15.6, starting 2.2 in from each edge.
    Symbols::paint(painter, name, QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), colour);
    return;
  }
  // A picture drawn as a template: its shape, in the colour.
  const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  QImage shape = Pictures::pixmap(name, box.size(), ratio).toImage();
  {
    // SourceIn keeps the alpha of what is already there and replaces its colour, so the fill
    // colours only the shape. The block ends this painter before the image is drawn.
    QPainter tint(&shape);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(shape.rect(), colour);
  }
  // Tells drawImage how many pixels make one unit: at a ratio of 2, 48 pixels cover 24 units.
  shape.setDevicePixelRatio(ratio);
  painter.drawImage(box.topLeft(), shape);
}

}  // namespace KindMark

QColor tintColour(CoverTint::Tint tint) {
  switch (tint) {
    case CoverTint::Tint::Forest: return Palette::forest();
    case CoverTint::Tint::Purple: return Palette::purple();
    case CoverTint::Tint::Blue: return Palette::blue();
    case CoverTint::Tint::Green: return Palette::green();
    case CoverTint::Tint::Flame: return Palette::flameOuter();
    case CoverTint::Tint::Progress: return Palette::progress();
  }
  // Reached only by a value outside the enum.
  return Palette::forest();
}

ReadingCover::ReadingCover(store::Ref<StoredReading> reading, bool symbol, qreal markSize, CoverImages* images,
                           QWidget* parent)
    : QWidget(parent), reading_(std::move(reading)), symbol_(symbol), markSize_(markSize) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(QString());
  const std::optional<QUrl> address = CoverImages::addressOf(reading_->coverURL);
  if (!address || images == nullptr) return;
  if (const std::optional<QImage> cached = images->cached(*address)) {
    picture_ = *cached;
    phase_ = Phase::Loaded;
    return;
  }
  // Set before the request, so that an answer given at once is not overwritten by it.
  phase_ = Phase::Loading;
  // Becomes null when the widget is destroyed, so an answer that comes too late touches nothing.
  QPointer<ReadingCover> self(this);
  images->load(*address, this, [self](const std::optional<QImage>& image) {
    if (!self) return;
    if (image) {
      self->picture_ = *image;
      self->phase_ = Phase::Loaded;
    } else {
      self->phase_ = Phase::Paper;
    }
    self->update();
  });
}

void ReadingCover::paint(QPainter& painter, const QRectF& box, const StoredReading& reading, bool symbol,
                         qreal markSize, const std::optional<QImage>& picture) {
  const QColor tint = tintColour(CoverTint::of(reading.title));
  QLinearGradient paper(box.topLeft(), box.bottomLeft());
  paper.setColorAt(0, Palette::withOpacity(tint, 0.92));
  paper.setColorAt(1, tint);
  // The paper goes down first even when there is a picture, and shows through its transparent
  // parts.
  painter.fillRect(box, paper);
  if (picture && !picture->isNull()) {
    // Filled, keeping its proportions; what overflows is cut.
    const QSizeF size = QSizeF(picture->size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // The overflow is shared by both sides: a 100 × 200 picture in a 50 × 50 box is scaled to 50 ×
    // 100 and starts 25 above the box.
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.save();
    // Intersecting keeps a clip the caller has set, such as the rounded corners from paintEvent;
    // replacing it would bring the square corners back.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, *picture);
    painter.restore();
    return;
  }
  if (!symbol) return;
  const QRectF mark(box.center() - QPointF(markSize / 2, markSize / 2), QSizeF(markSize, markSize));
  KindMark::paint(painter, mark, reading.kindRaw, reading.fileType(), Palette::withOpacity(Qt::white, 0.9));
}

void ReadingCover::setRadius(qreal radius) {
  radius_ = radius;
  update();
}

void ReadingCover::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (radius_ > 0) {
    QPainterPath corners;
    corners.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.setClipPath(corners);
  }
  switch (phase_) {
    case Phase::Loading: p.fillRect(rect(), Palette::track()); return;
    case Phase::Loaded: paint(p, QRectF(rect()), *reading_, symbol_, markSize_, picture_); return;
    case Phase::Paper: paint(p, QRectF(rect()), *reading_, symbol_, markSize_, std::nullopt); return;
  }
}

}  // namespace dravin
