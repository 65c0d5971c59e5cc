#pragma once

#include "core/capture/ShortcutRecording.h"

class QKeyEvent;

namespace dravin {

// A key press of our own windows in the numbering the desktop-wide key
// monitor uses, so a recorded shortcut is the one the trigger later sees:
// the key is found by what it types without modifiers in the current
// layout (from the X keycode when there is an X display, otherwise from
// Qt's key).
RecordedKey recordedKeyOf(const QKeyEvent& event);

}  // namespace dravin
