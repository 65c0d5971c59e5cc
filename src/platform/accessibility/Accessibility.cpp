#include "platform/accessibility/Accessibility.h"

#include "platform/accessibility/atspi/AtspiAccessibility.h"

namespace dravin {

namespace {
Accessibility* gOverride = nullptr;
}

Accessibility& Accessibility::shared() {
  if (gOverride != nullptr) return *gOverride;
  static AtspiAccessibility accessibility;
  return accessibility;
}

void Accessibility::setShared(Accessibility* accessibility) { gOverride = accessibility; }

}  // namespace dravin
