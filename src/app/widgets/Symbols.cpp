/*
 * Turns names into drawings, in two independent groups. Symbols looks a name up in a fixed table,
 * takes the theme's icon or the bundled SVG, recolours the pixels to one tint and keeps the result
 * in QPixmapCache; its paint centres that pixmap in a box. Pictures renders bundled SVGs in their
 * own colours, straight onto a painter or into a new pixmap, with placed working out the scale and
 * position. Unknown names give null icons, empty sizes or blank pictures instead of errors.
 */
#include "app/widgets/Symbols.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <array>

namespace dravin {

namespace Symbols {

namespace {

// The array size has to match the rows: one row too many does not compile, one too few leaves an
// entry with a null name for find to compare. Several symbols may share a theme name, as "mic" and
// "mic.fill" do.
constexpr std::array<Entry, 71> kSymbols = {{
    {"apple.logo", nullptr},
    {"arrow.down", "go-down-symbolic"},
    {"arrow.right", "go-next-symbolic"},
    {"arrow.up", "go-up-symbolic"},
    {"arrow.up.right", nullptr},
    {"arrow.up.right.circle", nullptr},
    {"book", nullptr},
    {"bookmark", "bookmark-new-symbolic"},
    {"bookmark.fill", "user-bookmarks-symbolic"},
    {"books.vertical", nullptr},
    {"bubble.left", nullptr},
    {"character.book.closed", nullptr},
    {"chart.bar.fill", nullptr},
    {"checkmark", "object-select-symbolic"},
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"checkmark.seal", nullptr},
    {"checkmark.seal.fill", nullptr},
    {"chevron.left", "go-previous-symbolic"},
    {"chevron.right", "go-next-symbolic"},
    {"circle", nullptr},
    {"clock", "document-open-recent-symbolic"},
    {"command", nullptr},
    {"doc.badge.plus", "document-new-symbolic"},
    {"doc.plaintext", "text-x-generic-symbolic"},
    {"doc.richtext", nullptr},
    {"doc.text", "text-x-generic-symbolic"},
    {"ellipsis", "view-more-horizontal-symbolic"},
    {"exclamationmark.circle", "dialog-warning-symbolic"},
    {"flame.fill", nullptr},
    {"gearshape", "emblem-system-symbolic"},
    {"headphones", "audio-headphones-symbolic"},
    {"heart.fill", "emblem-favorite-symbolic"},
    {"house", "go-home-symbolic"},
    {"info.circle", "dialog-information-symbolic"},
    {"lightbulb", nullptr},
    {"link", "insert-link-symbolic"},
    {"magnifyingglass", "edit-find-symbolic"},
    {"mic", "audio-input-microphone-symbolic"},
    {"mic.fill", "audio-input-microphone-symbolic"},
    {"moon", nullptr},
    {"moon.stars", "weather-clear-night-symbolic"},
    {"newspaper", nullptr},
    {"pencil", "document-edit-symbolic"},
    {"person.crop.circle", "avatar-default-symbolic"},
    {"play.fill", "media-playback-start-symbolic"},
    {"play.rectangle", "video-x-generic-symbolic"},
    {"play.rectangle.fill", "video-x-generic-symbolic"},
    {"plus", "list-add-symbolic"},
    {"quote.bubble", nullptr},
    {"rectangle.stack", nullptr},
    {"safari", nullptr},
    {"scope", nullptr},
    {"snowflake", "weather-snow-symbolic"},
    {"sparkles", nullptr},
    {"speaker.wave.2", "audio-volume-high-symbolic"},
    {"square.and.arrow.up", "document-send-symbolic"},
    {"square.stack", nullptr},
    {"stop.fill", "media-playback-stop-symbolic"},
    {"sun.max", "weather-clear-symbolic"},
    {"sun.min", nullptr},
    {"tag.fill", nullptr},
    {"text.alignleft", "format-justify-left-symbolic"},
    {"text.bubble", nullptr},
    {"text.viewfinder", nullptr},
    {"timer", nullptr},
    {"tortoise", nullptr},
    {"trash", "user-trash-symbolic"},
    {"trophy.fill", nullptr},
    {"wifi.slash", "network-wireless-offline-symbolic"},
    {"xmark", "window-close-symbolic"},
    {"xmark.circle.fill", "edit-clear-symbolic"},
}};

// Exact, case-sensitive match. The pointer goes into the constant table, so it stays valid and
// must not be freed.
const Entry* find(const QString& name) {
  for (const Entry& e : kSymbols) {
    if (name == QLatin1String(e.name)) return &e;
  }
  return nullptr;
}

QString resourcePath(const QString& name) { return QStringLiteral(":/symbols/%1.svg").arg(name); }

}  // namespace

// `count` is written unconditionally and must not be null.
const Entry* table(std::size_t* count) {
  *count = kSymbols.size();
  return kSymbols.data();
}

bool exists(const QString& name) { return find(name) != nullptr; }

QIcon fallback(const QString& name) {
  if (find(name) == nullptr) return {};
  return QIcon(resourcePath(name));
}

QIcon icon(const QString& name) {
  const Entry* entry = find(name);
  if (entry == nullptr) return {};
  if (entry->themeName != nullptr) {
    const QString themed = QLatin1String(entry->themeName);
    // Asked for after hasThemeIcon, so a theme that lacks the name leads to the bundled drawing
    // below.
    if (QIcon::hasThemeIcon(themed)) return QIcon::fromTheme(themed);
  }
  return fallback(name);
}

QPixmap pixmap(const QString& name, qreal size, const QColor& colour, qreal ratio) {
  // At least one pixel, since an empty image could not be painted on.
  const int pixels = qMax(1, qRound(size * ratio));
  // Drawn once per name, size, colour and density; controls paint from the cache.
  const QString key = QStringLiteral("dravin-symbol:%1:%2:%3:%4").arg(name).arg(pixels).arg(colour.rgba()).arg(ratio);
  // The ratio is in the key although the pixel count already reflects it: 16 at ratio 2 and 32 at
  // ratio 1 are both 32 pixels, but the stored pixmaps carry different ratios and draw at
  // different sizes.
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return cached;
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const Entry* entry = find(name);
  // The same test as in icon, repeated because the recolouring below must know which source was
  // drawn. Change both together.
  const bool themed = entry != nullptr && entry->themeName != nullptr && QIcon::hasThemeIcon(QLatin1String(entry->themeName));
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (themed) {
      // A theme may hand back a smaller picture than asked for; the target rectangle scales it to
      // fill the square.
      p.drawPixmap(QRect(0, 0, pixels, pixels), icon(name).pixmap(QSize(pixels, pixels)));
    } else {
      // Our own drawings are vectors: rendered straight at the pixel size.
      QSvgRenderer svg(resourcePath(name));
      // A name without a valid drawing leaves the image transparent, and that blank is cached too.
      if (svg.isValid()) svg.render(&p, QRectF(0, 0, pixels, pixels));
    }
  }
  // One colour. Our drawings mark the holes inside a shape (the tick in a
  // filled circle) in white: those become transparent.
  const QRgb tint = colour.rgb();
  const int tintAlpha = colour.alpha();
  // The block above ended the painter before the pixels are rewritten here.
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb px = line[x];
      const int a = qAlpha(px);
      // Transparent pixels stay as they are, and skipping them avoids dividing by an alpha of
      // zero.
      if (a == 0) continue;
      // Premultiplied: the grey level relative to alpha tells white from black.
      const int light = themed ? 0 : qGray(px) * 255 / a;
      // Darkness becomes coverage. Opaque black has light 0 and keeps alpha 255, opaque white has
      // light 255 and drops to 0, and a grey of 128 gives 127, which a tint of alpha 128 lowers to
      // 63. Theme icons are taken as light 0, so their shape counts whatever their colour.
      const int alpha = a * (255 - qBound(0, light, 255)) / 255 * tintAlpha / 255;
      // The image format stores premultiplied pixels, so the tint has to be multiplied by its new
      // alpha.
      line[x] = qPremultiply(qRgba(qRed(tint), qGreen(tint), qBlue(tint), alpha));
    }
  }
  QPixmap out = QPixmap::fromImage(image);
  // Set before caching, so that a copy from the cache also draws 32 pixels as 16 logical ones at
  // ratio 2.
  out.setDevicePixelRatio(ratio);
  QPixmapCache::insert(key, out);
  return out;
}

void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour) {
  const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  // Symbols are square: a box of 30 by 20 gets a symbol of 20, moved in by 5 on the left and
  // right.
  const qreal size = qMin(box.width(), box.height());
  const QPixmap picture = pixmap(name, size, colour, ratio);
  const QPointF at(box.center().x() - size / 2, box.center().y() - size / 2);
  painter.drawPixmap(at, picture);
}

}  // namespace Symbols

namespace Pictures {

namespace {

QString pathOf(QString name) {
  // "V2DinoReading" and "DinoReading" lead to the same file.
  if (name.startsWith(QLatin1String("V2"))) name = name.mid(2);
  return QStringLiteral(":/pictures/%1.svg").arg(name);
}

QRectF placed(const QSizeF& natural, const QRectF& box, bool fill) {
  // A drawing without a usable view box is stretched over the box, which also avoids dividing by
  // zero.
  if (natural.isEmpty()) return box;
  const qreal sx = box.width() / natural.width();
  const qreal sy = box.height() / natural.height();
  // For a 200 by 100 drawing in a 100 by 100 box, fitting scales by 0.5 and leaves 25 above and
  // below, while filling scales by 1 and starts 50 left of the box.
  const qreal s = fill ? qMax(sx, sy) : qMin(sx, sy);
  const QSizeF size = natural * s;
  const qreal x = box.center().x() - size.width() / 2;
  // When filling, the bottom edges meet, so a drawing that is too tall loses its top.
  const qreal y = fill ? box.bottom() - size.height() : box.center().y() - size.height() / 2;
  return QRectF(QPointF(x, y), size);
}

}  // namespace

bool exists(const QString& name) { return QFile::exists(pathOf(name)); }

QSizeF naturalSize(const QString& name) {
  QSvgRenderer svg(pathOf(name));
  return svg.isValid() ? svg.viewBoxF().size() : QSizeF();
}

void paint(QPainter& painter, const QString& name, const QRectF& box, bool fill) {
  QSvgRenderer svg(pathOf(name));
  if (!svg.isValid()) return;
  // The target from placed already has the right proportions, so the renderer must not adjust them
  // again.
  svg.setAspectRatioMode(Qt::IgnoreAspectRatio);
  painter.save();
  // Cuts what a filled picture draws past the box, and intersects so that a clip set by the caller
  // still holds.
  painter.setClipRect(box, Qt::IntersectClip);
  svg.render(&painter, placed(svg.viewBoxF().size(), box, fill));
  painter.restore();
}

// Parses and renders the drawing on each call, with no cache; code that paints often should keep
// the result.
QPixmap pixmap(const QString& name, const QSizeF& size, qreal ratio, bool fill) {
  const QSize pixels = (size * ratio).toSize().expandedTo(QSize(1, 1));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The image still has ratio 1 here, so the box is given in device pixels; the ratio is set
    // afterwards.
    paint(p, name, QRectF(QPointF(0, 0), QSizeF(pixels)), fill);
  }
  QPixmap out = QPixmap::fromImage(image);
  out.setDevicePixelRatio(ratio);
  return out;
}

}  // namespace Pictures

}  // namespace dravin
