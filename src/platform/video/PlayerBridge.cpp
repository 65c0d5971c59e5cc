/*
 * Relays page messages of up to 64 UTF-16 units to listeners.
 */
#include "platform/video/PlayerBridge.h"

namespace dravin {

void PlayerBridge::post(const QString& message) {
  if (message.size() > 64) return;
  emit posted(message);
}

}  // namespace dravin
