#include "core/sync/AccountDevice.h"

#include <QUuid>

#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

QString AccountDevice::id(Defaults& defaults) {
  // Whatever is stored is the identifier, even an empty text: a new one would
  // orphan the tallies already uploaded under it.
  if (const auto stored = defaults.stored(DefaultsKeys::deviceID)) return *stored;
  const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  defaults.set(DefaultsKeys::deviceID, made);
  return made;
}

}  // namespace dravin
