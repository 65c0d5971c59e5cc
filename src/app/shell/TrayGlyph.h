#pragma once

#include <QIcon>
#include <QImage>

namespace dravin {

// The tray's line drawing of a head with two eyes, a smile and three bumps
// along its right side; drawn lit, with two short strokes at its upper
// left, while practice is due. Black strokes on clear, marked as a mask so
// the desktop's theme may tint it.
class TrayGlyph {
 public:
  // The sizes the tray is offered.
  static constexpr int kSizes[] = {16, 22, 24, 32};

  // The glyph drawn into a square of `pixels`.
  static QImage image(bool lit, int pixels);
  // Every size of `kSizes`, as a mask icon.
  static QIcon icon(bool lit);
};

}  // namespace dravin
