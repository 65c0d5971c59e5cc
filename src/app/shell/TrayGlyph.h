#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>

#include "platform/colorscheme/ColorScheme.h"

class QPainter;

namespace dravin {

// The tray's line drawing of a head with two eyes, a smile and three bumps
// along its right side; drawn lit, with two short strokes at its upper
// left, while practice is due. Strokes of one ink on clear: only some
// desktops tint a mask icon, so the ink is the one the panel's own text
// has (light on a dark panel, dark on a light one).
class TrayGlyph {
 public:
  // The sizes the tray is offered: up to 64 px, so a panel at twice the
  // scale gets its pixels drawn, not scaled up.
  static constexpr int kSizes[] = {16, 22, 24, 32, 44, 48, 64};

  // The inks for a dark and for a light panel.
  static constexpr QRgb kLightInk = 0xFFFFFFFF;
  static constexpr QRgb kDarkInk = 0xFF000000;

  // The ink for the desktop's colour scheme: light where it prefers dark,
  // dark where it prefers light; otherwise the desktop palette's window
  // text (`desktopText`, as the desktop gave it before our own palette),
  // or dark when that is not known.
  static QColor ink(std::optional<ColorScheme> scheme, const QColor& desktopText);
  // The glyph drawn into a square of `pixels` from the painter's origin.
  static void paint(QPainter& painter, bool lit, qreal pixels, const QColor& ink);
  // The glyph drawn into a square of `pixels`.
  static QImage image(bool lit, int pixels, const QColor& ink = QColor(kDarkInk));
  // The installed icon's name for the light or the dark ink
  // ("dravin-tray-on-dark", "dravin-tray-on-light", "-due" when lit);
  // empty for any other ink.
  static QString iconName(bool lit, const QColor& ink);
  // The installed icon of `iconName` where the icon theme has it, with every
  // size of `kSizes` drawn as its fallback; else the drawn sizes alone.
  static QIcon icon(bool lit, const QColor& ink);
};

}  // namespace dravin
