/*
 * Takes the desktop's environment variables as a plain value and chooses the capture road from
 * that value alone, so the choice depends on nothing but its argument.
 */
#include "platform/session/DesktopSession.h"

#include <QStringList>

namespace dravin {

SessionEnvironment SessionEnvironment::current() {
  return SessionEnvironment{qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                            qEnvironmentVariable("XDG_CURRENT_DESKTOP")};
}

CaptureRoad captureRoad(const SessionEnvironment& session) {
  const QString type = session.sessionType.trimmed().toLower();
  // An unrecognised type defers to the display: "tty" with a display of "wayland-0" counts as
  // Wayland, and "tty" with none as X11.
  const bool wayland =
      type == QLatin1String("wayland") || (type != QLatin1String("x11") && !session.waylandDisplay.isEmpty());
  if (!wayland) return CaptureRoad::X11;
  // GNOME's own session and those derived from it ("ubuntu:GNOME",
  // "GNOME-Classic:GNOME") name GNOME in the list.
  for (const QString& desktop : session.currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    // Whole entries are compared: "ubuntu:GNOME" matches on its second entry, while
    // "GNOME-Classic" alone would not.
    if (desktop.trimmed().compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0) return CaptureRoad::WaylandGnome;
  }
  return CaptureRoad::WaylandDataControl;
}

const char* captureRoadName(CaptureRoad road) {
  switch (road) {
    case CaptureRoad::X11:
      return "x11";
    case CaptureRoad::WaylandDataControl:
      return "wayland-data-control";
    case CaptureRoad::WaylandGnome:
      return "wayland-gnome";
  }
  return "x11";
}

}  // namespace dravin
