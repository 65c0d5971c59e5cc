/*
 * Turns a translation status into its lower-case word; a value that matches no case also comes out
 * as "unsupported".
 */
#include "platform/translation/TranslationEngine.h"

namespace dravin {

QString statusName(TranslationStatus status) {
  switch (status) {
    case TranslationStatus::Installed:
      return QStringLiteral("installed");
    case TranslationStatus::Supported:
      return QStringLiteral("supported");
    case TranslationStatus::Unsupported:
      break;
  }
  return QStringLiteral("unsupported");
}

}  // namespace dravin
