#pragma once

#include <QString>

namespace dravin {

// What the session's environment says about the desktop the process runs in.
struct SessionEnvironment {
  QString sessionType;     // XDG_SESSION_TYPE: "x11", "wayland", "tty", ""
  QString waylandDisplay;  // WAYLAND_DISPLAY
  QString currentDesktop;  // XDG_CURRENT_DESKTOP, a colon-separated list ("KDE", "ubuntu:GNOME")

  static SessionEnvironment current();
};

// How the capture shortcut is seen and the selection read on this desktop.
enum class CaptureRoad {
  // An X11 session: every key press through RECORD, the window system's
  // active window, the X selections.
  X11,
  // A Wayland compositor that lets an ordinary client watch the selections
  // (KDE Plasma, wlroots): each copy is seen as a new selection offer, a
  // one-press shortcut goes through the GlobalShortcuts portal. XWayland
  // windows' copies are offers too.
  WaylandDataControl,
  // GNOME's Wayland session: no view of other clients' copies and no
  // shortcut portal; a one-press shortcut is a keybinding of GNOME's
  // settings that hands the capture over to us. XWayland windows keep the
  // X11 key monitor and selections.
  WaylandGnome,
};

// The road for a session. A session that names no type but has a Wayland
// display is a Wayland one; one that says "x11" is X11 even with a nested
// Wayland display.
CaptureRoad captureRoad(const SessionEnvironment& session);

const char* captureRoadName(CaptureRoad road);

}  // namespace dravin
