/*
 * Does for a login item what enableAutostartByDefault does, under the same autostartDefaulted
 * flag, so whichever runs first on a given store makes the other return at once.
 */
#include "core/account/LoginItemDefault.h"

#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/loginitem/LoginItem.h"
#include "platform/logging/Log.h"

namespace dravin {

void enableLoginItemByDefault(Defaults& defaults, LoginItem& item) {
  if (defaults.value(DefaultsKeys::autostartDefaulted)) return;
  defaults.set(DefaultsKeys::autostartDefaulted, true);
  if (item.isEnabled()) return;
  QString error;
  if (!item.enable(&error)) qCWarning(lcApp, "login item default: %s", qUtf8Printable(error));
}

}  // namespace dravin
