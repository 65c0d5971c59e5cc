/*
 * Switches the autostart entry on at most once per stored flag; the flag is written before
 * enabling, so a failed enable is logged and not retried next launch.
 */
#include "core/account/AutostartDefault.h"

#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/autostart/Autostart.h"
#include "platform/logging/Log.h"

namespace dravin {

void enableAutostartByDefault(Defaults& defaults, Autostart& item) {
  if (defaults.value(DefaultsKeys::autostartDefaulted)) return;
  defaults.set(DefaultsKeys::autostartDefaulted, true);
  if (item.isEnabled()) return;
  QString error;
  if (!item.enable(&error)) qCWarning(lcApp, "autostart default: %s", qUtf8Printable(error));
}

}  // namespace dravin
