#include "core/capture/DesktopCapture.h"

namespace dravin {

QString DesktopCapture::phrase(const Shortcut& shortcut) const {
  if (shortcut == Shortcut::standard() && !doubleCopy) return QStringLiteral("choose a capture shortcut in Settings");
  return shortcut.phrase();
}

QString DesktopCapture::recorderNote() const {
  if (desktopSetting) {
    return QStringLiteral(
        "This desktop does not let Dravin see Ctrl+C twice. Record a shortcut, then add it to the desktop's "
        "keyboard settings.");
  }
  if (doubleCopy) return QStringLiteral("Record a shortcut, or keep Ctrl+C twice.");
  return QStringLiteral("Record a shortcut.");
}

QString DesktopCapture::accessibilityNote(const Shortcut& shortcut) const {
  if (shortcut == Shortcut::standard() && !doubleCopy) {
    return QStringLiteral("Ctrl+C twice works here only in older (X11) windows. Choose a shortcut of your own.");
  }
  return QStringLiteral("Select text in any application and ") + shortcut.phrase() + QStringLiteral(".");
}

QString DesktopCapture::addButtonTitle() const {
  return desktopSetting ? QStringLiteral("Add to Keyboard Settings") : QString();
}

}  // namespace dravin
