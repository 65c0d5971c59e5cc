/*
 * Tabulates how captureRoad picks a road from the session type, the Wayland display and the
 * desktop name. An x11 type wins even when a Wayland display is present, and an empty or tty type
 * without a display also gives X11. The remaining cases take a Wayland road, which the desktop
 * name then decides: WaylandGnome for GNOME, WaylandDataControl for the others and for an empty
 * name.
 */
#include "platform/session/DesktopSession.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

TEST(DesktopSession, TheRoadFollowsTheSessionTypeTheWaylandDisplayAndTheDesktop) {
  struct Case {
    const char* name;
    // Filled in the order session type, Wayland display, desktop name; {} leaves a value empty.
    SessionEnvironment session;
    CaptureRoad road;
  };
  const QString display = QStringLiteral("wayland-0");
  // The desktop name may be a list parted by colons, and one GNOME entry is enough, as in
  // "ubuntu:GNOME". Letter case does not matter in the type or the desktop name. A tty type
  // settles nothing by itself: the display decides between X11 and Wayland.
  const Case cases[] = {
      {"an X11 session", {QStringLiteral("x11"), {}, QStringLiteral("KDE")}, CaptureRoad::X11},
      {"X11 with a nested Wayland display stays X11", {QStringLiteral("x11"), display, QStringLiteral("GNOME")},
       CaptureRoad::X11},
      {"no session type and no Wayland display", {{}, {}, {}}, CaptureRoad::X11},
      {"a tty session without a Wayland display", {QStringLiteral("tty"), {}, {}}, CaptureRoad::X11},
      {"KDE Plasma on Wayland", {QStringLiteral("wayland"), display, QStringLiteral("KDE")},
       CaptureRoad::WaylandDataControl},
      {"the type in capitals", {QStringLiteral("Wayland"), display, QStringLiteral("KDE")},
       CaptureRoad::WaylandDataControl},
      {"GNOME on Wayland", {QStringLiteral("wayland"), display, QStringLiteral("GNOME")}, CaptureRoad::WaylandGnome},
      {"Ubuntu's GNOME", {QStringLiteral("wayland"), display, QStringLiteral("ubuntu:GNOME")},
       CaptureRoad::WaylandGnome},
      {"GNOME Classic", {QStringLiteral("wayland"), display, QStringLiteral("GNOME-Classic:GNOME")},
       CaptureRoad::WaylandGnome},
      {"a desktop name in lower case", {QStringLiteral("wayland"), display, QStringLiteral("gnome")},
       CaptureRoad::WaylandGnome},
      {"sway offers data-control", {QStringLiteral("wayland"), display, QStringLiteral("sway")},
       CaptureRoad::WaylandDataControl},
      {"a Wayland display without a session type", {{}, display, QStringLiteral("KDE")},
       CaptureRoad::WaylandDataControl},
      {"a tty session with a Wayland display", {QStringLiteral("tty"), display, QStringLiteral("GNOME")},
       CaptureRoad::WaylandGnome},
      {"a Wayland session that names no desktop", {QStringLiteral("wayland"), display, {}},
       CaptureRoad::WaylandDataControl},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(captureRoad(c.session), c.road) << c.name;
  }
}

}  // namespace
}  // namespace dravin
