#include "core/account/LoginItemDefault.h"

#include "platform/defaults/Defaults.h"
#include "platform/loginitem/LoginItem.h"
#include "platform/logging/Log.h"

namespace dravin {

void enableLoginItemByDefault(Defaults& defaults, LoginItem& item) {
  const QString key = QStringLiteral("dravin.loginItem.defaulted");
  if (defaults.boolean(key).value_or(false)) return;
  defaults.setBoolean(key, true);
  if (item.isEnabled()) return;
  QString error;
  if (!item.enable(&error)) qCWarning(lcApp, "login item default: %s", qUtf8Printable(error));
}

}  // namespace dravin
