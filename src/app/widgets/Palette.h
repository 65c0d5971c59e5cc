#pragma once

#include <QColor>
#include <QString>

#include <array>

class QWidget;

namespace dravin {

// The application's colours. Every view draws with these, or with plain
// white, black or transparent; all are opaque sRGB.
class Palette {
 public:
  static QColor page() { return QColor(Qt::white); }
  static QColor ink() { return rgb(0x14161A); }
  static QColor inkSoft() { return rgb(0x565B64); }
  static QColor inkMuted() { return rgb(0x676C75); }
  static QColor fill() { return rgb(0xF2F2F4); }
  static QColor hairline() { return rgb(0xEDEDF1); }
  static QColor field() { return rgb(0xE5E5EA); }
  static QColor track() { return rgb(0xE0E0E5); }
  static QColor green() { return rgb(0x2F7A4F); }
  static QColor greenTint() { return rgb(0xDFF0E2); }
  static QColor done() { return rgb(0x30B45F); }
  static QColor progress() { return rgb(0x5E9E77); }
  static QColor forest() { return rgb(0x1C3A2E); }
  static QColor forestDeep() { return rgb(0x142A21); }
  static QColor purple() { return rgb(0x5B3DB0); }
  static QColor purpleTint() { return rgb(0xECE5FB); }
  static QColor blue() { return rgb(0x3168D8); }
  static QColor blueTint() { return rgb(0xE2EAFB); }
  static QColor red() { return rgb(0xE8433F); }
  static QColor flameOuter() { return rgb(0xEF6C2E); }
  static QColor flameInner() { return rgb(0xF7B733); }
  static QColor amberPaper() { return rgb(0xFBF1DC); }
  static QColor cream() { return rgb(0xFBF7F0); }
  static QColor body() { return rgb(0x1B1D21); }
  static QColor unread() { return rgb(0xB9BCC4); }

  struct Named {
    const char* name;
    QColor (*colour)();
  };
  // Every colour with its name, in the order above (the gallery's swatches).
  static const std::array<Named, 25>& all();

  // `colour` at the given opacity.
  static QColor withOpacity(QColor colour, qreal opacity) {
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
  }

 private:
  static QColor rgb(QRgb value) { return QColor::fromRgb(value | 0xff000000u); }
};

// Sets the colour `widget` draws its text in (labels).
void setTextColour(QWidget* widget, const QColor& colour);

}  // namespace dravin
