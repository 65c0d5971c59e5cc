#include "platform/translation/TranslationEngine.h"

namespace dravin {

QString statusName(TranslationStatus status) {
  switch (status) {
    case TranslationStatus::installed:
      return QStringLiteral("installed");
    case TranslationStatus::supported:
      return QStringLiteral("supported");
    case TranslationStatus::unsupported:
      break;
  }
  return QStringLiteral("unsupported");
}

}  // namespace dravin
