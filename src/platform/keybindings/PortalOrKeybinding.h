#pragma once

#include <QObject>

#include <optional>

#include "platform/keymonitor/ShortcutBinding.h"

namespace dravin {

class CaptureKeybinding;
class PortalShortcut;

// GNOME's one-press shortcut: the desktop portal's global shortcut when the
// portal makes its session, else GNOME's keybinding (added with the
// learner's consent). The portal's answer decides, not whether it names
// global shortcuts: xdg-desktop-portal lends GNOME another desktop's back
// end (KDE's, when installed), which refuses or fails the session there.
class PortalOrKeybinding : public QObject, public ShortcutBinding {
  Q_OBJECT

 public:
  // `portal`: none where the session's portal has no global shortcuts.
  PortalOrKeybinding(PortalShortcut* portal, CaptureKeybinding& keybinding, QObject* parent = nullptr);

  bool bind(const BoundKey& key) override;
  void unbind() override;

  // Whether the shortcut needs the keybinding: the portal watches none for us.
  bool needsKeybinding() const { return usesKeybinding_; }

 private:
  void fallBack();

  PortalShortcut* portal_;
  CaptureKeybinding& keybinding_;
  std::optional<BoundKey> bound_;
  bool usesKeybinding_;
};

}  // namespace dravin
