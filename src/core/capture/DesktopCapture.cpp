/*
 * Chooses the texts about the capture shortcut from the two desktop flags and the shortcut in
 * force. The default shortcut on a desktop without the double copy counts as a choice still to be
 * made; phrase(), accessibilityNote() and permissionPage() each test for that case themselves, so
 * the three conditions must stay the same.
 */
#include "core/capture/DesktopCapture.h"

namespace dravin {

QString DesktopCapture::phrase(const Shortcut& shortcut) const {
  // Both results start in lower case and have no full stop, because permissionPage() also sets
  // them inside a sentence.
  if (shortcut == Shortcut::standard() && !doubleCopy) return QStringLiteral("choose a capture shortcut in Settings");
  return shortcut.phrase();
}

QString DesktopCapture::recorderNote() const {
  // Tested before doubleCopy, so this text wins when both flags are set.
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

DesktopCapture::PermissionTexts DesktopCapture::permissionPage(const Shortcut& shortcut, bool settingsPage) const {
  QString lead = phrase(shortcut);
  // The index is valid because phrase() starts with fixed words in every case. Only the choosing
  // text uses this capitalised form, as its opening: "Choose a capture shortcut in Settings, then
  // select a word…".
  lead[0] = lead[0].toUpper();
  const bool choose = shortcut == Shortcut::standard() && !doubleCopy;
  return PermissionTexts{
      .lead = choose ? lead + QStringLiteral(", then select a word in any application and use it. Dravin shows what "
                                             "it means, and remembers where you read it.")
                     : QStringLiteral("Select a word in any application and ") + phrase(shortcut) +
                           QStringLiteral(". Dravin shows what it means, and remembers where you read it."),
      .heading = QStringLiteral("One permission"),
      .why = QStringLiteral("Dravin needs this desktop's accessibility support to read the selection and the window's "
                            "title. It only looks when you press the shortcut, and nothing leaves this computer until "
                            "you save or ask."),
      .button = settingsPage ? QStringLiteral("Open Accessibility Settings") : QStringLiteral("Turn On Accessibility"),
      .note = QStringLiteral("This page moves on by itself once it's allowed."),
  };
}

}  // namespace dravin
