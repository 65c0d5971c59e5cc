#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;

namespace dravin {

// The small monochrome pictures controls draw ("flame.fill", "wifi.slash",
// ...), named as the look names them. Each comes from the desktop's icon
// theme under its freedesktop name when the theme has it, otherwise from
// our own drawing in the resources, so a desktop without an icon theme
// still draws every control. They are always drawn in one colour.
namespace Symbols {

struct Entry {
  const char* name;
  // The freedesktop (symbolic) icon name, or nullptr where no standard name fits.
  const char* themeName;
};

// Every symbol the views use.
const Entry* table(std::size_t* count);

// Whether `name` is a known symbol.
bool exists(const QString& name);
// The symbol's icon: the theme's when it has one, otherwise our own.
QIcon icon(const QString& name);
// Our own drawing of the symbol (what a desktop without a theme shows).
QIcon fallback(const QString& name);

// The symbol as a square picture of `size` logical pixels in `colour`, at
// `ratio` device pixels per logical pixel.
QPixmap pixmap(const QString& name, qreal size, const QColor& colour, qreal ratio);
// Draws the symbol filling `box` in `colour`, crisp on the painter's device.
void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour);

}  // namespace Symbols

// The illustrations of the look (the dinosaur pictures, the profile banner,
// file-type icons, the application's icon), vector pictures in the resources.
namespace Pictures {

// Names as the views use them ("DinoReading", "ProfileBanner", "IconPDF",
// "AppIcon"); a leading "V2" is ignored. False for an unknown name.
bool exists(const QString& name);
// The picture's own size in logical pixels (its drawing's view box).
QSizeF naturalSize(const QString& name);
// Draws the picture scaled to fit inside `box` (keeping its proportions,
// centred), or to fill it when `fill` (cut at the sides, aligned to the bottom).
void paint(QPainter& painter, const QString& name, const QRectF& box, bool fill = false);
// The picture rendered into a pixmap of `size` logical pixels.
QPixmap pixmap(const QString& name, const QSizeF& size, qreal ratio, bool fill = false);

}  // namespace Pictures

}  // namespace dravin
