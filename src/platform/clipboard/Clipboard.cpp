#include "platform/clipboard/Clipboard.h"

#include "platform/clipboard/x11/X11Clipboard.h"

namespace dravin {

namespace {
Clipboard* gOverride = nullptr;
}

Clipboard& Clipboard::shared() {
  if (gOverride != nullptr) return *gOverride;
  static X11Clipboard clipboard;
  return clipboard;
}

void Clipboard::setShared(Clipboard* clipboard) { gOverride = clipboard; }

}  // namespace dravin
