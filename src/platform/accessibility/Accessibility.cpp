/*
 * Ties the interface's shared accessors to one replaceable slot, so the AT-SPI implementation is
 * built only when shared() finds no replacement set.
 */
#include "platform/accessibility/Accessibility.h"

#include "platform/Replaceable.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"

namespace dravin {

using SharedAccessibility = Replaceable<Accessibility, AtspiAccessibility>;

Accessibility& Accessibility::shared() { return SharedAccessibility::get(); }

void Accessibility::setShared(Accessibility* accessibility) { SharedAccessibility::set(accessibility); }

}  // namespace dravin
