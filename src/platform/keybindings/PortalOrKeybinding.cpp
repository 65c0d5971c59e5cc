/*
 * Routes the shortcut to the portal or to the desktop keybinding and switches when the portal's
 * session signals arrive. The combination is remembered in `bound_`, because a refusal can come
 * after `bind` has returned.
 */
#include "platform/keybindings/PortalOrKeybinding.h"

#include "platform/keybindings/CaptureKeybinding.h"
#include "platform/keymonitor/portal/PortalShortcut.h"
#include "platform/logging/Log.h"

namespace dravin {

PortalOrKeybinding::PortalOrKeybinding(PortalShortcut* portal, CaptureKeybinding& keybinding, QObject* parent)
    : QObject(parent), portal_(portal), keybinding_(keybinding), usesKeybinding_(portal == nullptr) {
  if (portal_ == nullptr) return;
  connect(portal_, &PortalShortcut::sessionRefused, this, &PortalOrKeybinding::fallBack);
  connect(portal_, &PortalShortcut::sessionMade, this, [this] {
    usesKeybinding_ = false;
    // One road for the shortcut: a keybinding of ours would fire it twice.
    keybinding_.unbind();
  });
}

bool PortalOrKeybinding::bind(const BoundKey& key) {
  // Stored before the portal is asked, so that `fallBack` has it.
  bound_ = key;
  if (portal_ != nullptr && portal_->bind(key)) return true;
  fallBack();
  return keybinding_.isAdded(key);
}

void PortalOrKeybinding::fallBack() {
  // `usesKeybinding_` is still false only on the first change, so repeated refusals log nothing.
  if (portal_ != nullptr && !usesKeybinding_) qCInfo(lcApp, "shortcut: the portal keeps none, GNOME's keybinding serves");
  usesKeybinding_ = true;
  if (bound_) keybinding_.bind(*bound_);
}

void PortalOrKeybinding::unbind() {
  // Forgotten first, so a later refusal finds no combination to bind.
  bound_.reset();
  if (portal_ != nullptr) portal_->unbind();
  keybinding_.unbind();
}

}  // namespace dravin
