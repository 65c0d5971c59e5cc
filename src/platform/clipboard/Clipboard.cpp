/*
 * Keeps the process's clipboard in one Replaceable holder, so that shared() and setShared() work
 * on the same slot.
 */
#include "platform/clipboard/Clipboard.h"

#include "platform/Replaceable.h"
#include "platform/clipboard/x11/X11Clipboard.h"

namespace dravin {

using SharedClipboard = Replaceable<Clipboard, X11Clipboard>;

Clipboard& Clipboard::shared() { return SharedClipboard::get(); }

void Clipboard::setShared(Clipboard* clipboard) { SharedClipboard::set(clipboard); }

}  // namespace dravin
