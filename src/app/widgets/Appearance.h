#pragma once

#include <QPalette>

class QApplication;

namespace dravin {

// Dravin has one appearance, light, whatever the desktop's colour scheme:
// every window, menu and stock control is drawn by Fusion with this fixed
// palette, so a dark desktop theme never mixes dark stock controls into the
// light views.
namespace Appearance {

// The application's palette: every role of every colour group.
QPalette palette();
// Sets Fusion and the palette on the application, before any window.
void apply(QApplication& application);

}  // namespace Appearance

}  // namespace dravin
