/*
 * Hands out and replaces the one shared key monitor through a Replaceable slot that names
 * X11KeyMonitor as its concrete type.
 */
#include "platform/keymonitor/KeyMonitor.h"

#include "platform/Replaceable.h"
#include "platform/keymonitor/x11/X11KeyMonitor.h"

namespace dravin {

using SharedKeyMonitor = Replaceable<KeyMonitor, X11KeyMonitor>;

KeyMonitor& KeyMonitor::shared() { return SharedKeyMonitor::get(); }

void KeyMonitor::setShared(KeyMonitor* monitor) { SharedKeyMonitor::set(monitor); }

}  // namespace dravin
