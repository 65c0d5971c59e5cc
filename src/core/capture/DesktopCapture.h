#pragma once

#include <QString>

#include "core/capture/Shortcut.h"

namespace dravin {

// What this desktop lets the capture shortcut be, for the texts that name it.
struct DesktopCapture {
  // Ctrl+C twice is seen in every application (X11, KDE Plasma); on GNOME's
  // Wayland session only in XWayland windows.
  bool doubleCopy = true;
  // A one-press shortcut is added to the desktop's keyboard settings, with
  // the learner's consent (GNOME).
  bool desktopSetting = false;

  // The instruction shown in hints and empty states: "press Ctrl+C twice"
  // where the double copy works, the chosen shortcut elsewhere.
  QString phrase(const Shortcut& shortcut) const;
  // The line under the shortcut recorder.
  QString recorderNote() const;
  // The line of the accessibility page about the shortcut.
  QString accessibilityNote(const Shortcut& shortcut) const;
  // The button that adds the shortcut to the desktop's keyboard settings;
  // "" where there is none.
  QString addButtonTitle() const;

  // The accessibility page: what the shortcut does, why the desktop's
  // accessibility support is needed, and its button, which opens the
  // desktop's accessibility settings where it has a page for them
  // (`settingsPage`) and otherwise only asks the desktop to switch it on.
  struct PermissionTexts {
    QString lead;
    QString heading;
    QString why;
    QString button;
    QString note;
  };
  PermissionTexts permissionPage(const Shortcut& shortcut, bool settingsPage) const;
};

}  // namespace dravin
