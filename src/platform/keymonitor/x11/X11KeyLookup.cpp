/*
 * Looks up what a key types at shift level 0 in the current layout group, using Qt's own X
 * connection.
 */
#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/keymonitor/KeyCodes.h"

namespace dravin::KeyCodes {

std::optional<quint32> unmodifiedKeysym(quint32 hardwareCode) {
  auto* app = qGuiApp;
  // X keycodes run from 8 to 255; a larger number would be cut by the KeyCode cast below, 264
  // becoming 8.
  if (app == nullptr || hardwareCode < 8 || hardwareCode > 255) return std::nullopt;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr) return std::nullopt;
  Display* display = x11->display();
  XkbStateRec state;
  const int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
  const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(hardwareCode), group, 0);
  if (sym == NoSymbol) return std::nullopt;
  return static_cast<quint32>(sym);
}

}  // namespace dravin::KeyCodes
