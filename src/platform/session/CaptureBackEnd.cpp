/*
 * Builds the key, clipboard and shortcut layers that suit the given road and hands them out behind
 * common interfaces. The constructor fills only the members its road needs, and the accessors
 * choose by which pointers are set. A road must therefore fill a key monitor and a clipboard, or
 * keyMonitor and clipboard would dereference null.
 */
#include "platform/session/CaptureBackEnd.h"

#include "platform/clipboard/wayland/DataControlClipboard.h"
#include "platform/clipboard/x11/X11Clipboard.h"
#include "platform/instance/CaptureChannel.h"
#include "platform/keybindings/CaptureKeybinding.h"
#include "platform/keybindings/PortalOrKeybinding.h"
#include "platform/keybindings/gnome/GnomeKeybindingSettings.h"
#include "platform/keymonitor/CombinedKeyMonitor.h"
#include "platform/keymonitor/portal/PortalShortcut.h"
#include "platform/keymonitor/wayland/CopyOfferMonitor.h"
#include "platform/keymonitor/x11/X11KeyMonitor.h"
#include "platform/logging/Log.h"
#include "platform/wayland/DataControl.h"

namespace dravin {

CaptureBackEnd::CaptureBackEnd(CaptureRoad road, SentKeys& sent, const QString& program) : road_(road) {
  qCInfo(lcApp, "capture road: %s", captureRoadName(road));
  switch (road) {
    case CaptureRoad::X11:
      x11Keys_ = std::make_unique<X11KeyMonitor>(sent);
      x11Clipboard_ = std::make_unique<X11Clipboard>(sent);
      break;
    case CaptureRoad::WaylandDataControl:
      // No X11 key monitor here: an XWayland window's Ctrl+C is an offer
      // too, and counting its key as well would make one copy a pair.
      dataControl_ = std::make_unique<DataControl>();
      copyOffers_ = std::make_unique<CopyOfferMonitor>(*dataControl_);
      dataControlClipboard_ = std::make_unique<DataControlClipboard>(*dataControl_);
      portal_ = std::make_unique<PortalShortcut>();
      // The list lends plain pointers. combined_ is the last member declared, so it is destroyed
      // before the monitors it was given.
      combined_ = std::make_unique<CombinedKeyMonitor>(QList<KeyMonitor*>{copyOffers_.get(), portal_.get()});
      break;
    case CaptureRoad::WaylandGnome: {
      x11Keys_ = std::make_unique<X11KeyMonitor>(sent);
      x11Clipboard_ = std::make_unique<X11Clipboard>(sent);
      // The keybinding's road is always ready: the portal's answer, which
      // comes later, may be no.
      gnomeSettings_ = std::make_unique<GnomeKeybindingSettings>();
      keybinding_ = std::make_unique<CaptureKeybinding>(*gnomeSettings_, program);
      channel_ = std::make_unique<CaptureChannel>();
      QList<KeyMonitor*> monitors{x11Keys_.get(), channel_.get()};
      // Without a portal portal_ stays null, and the shortcut below is given that null along with
      // the keybinding.
      if (PortalShortcut::isAvailable()) {
        portal_ = std::make_unique<PortalShortcut>();
        monitors << portal_.get();
      }
      gnomeShortcut_ = std::make_unique<PortalOrKeybinding>(portal_.get(), *keybinding_);
      combined_ = std::make_unique<CombinedKeyMonitor>(monitors);
      break;
    }
  }
}

// Defined here, where the member types are complete: the header only forward-declares them, and
// unique_ptr cannot delete an incomplete type.
CaptureBackEnd::~CaptureBackEnd() = default;

KeyMonitor& CaptureBackEnd::keyMonitor() {
  // Asked first because GNOME's road sets x11Keys_ too; returning that one would miss the presses
  // arriving over the channel or the portal.
  if (combined_) return *combined_;
  return *x11Keys_;
}

Clipboard& CaptureBackEnd::clipboard() {
  if (dataControlClipboard_) return *dataControlClipboard_;
  return *x11Clipboard_;
}

ShortcutBinding* CaptureBackEnd::binding() {
  // Asked first because portal_ may be set on GNOME's road as well, and returning it would bypass
  // the keybinding. On X11 both are null, and so is the result.
  if (gnomeShortcut_) return gnomeShortcut_.get();
  return portal_.get();
}

bool CaptureBackEnd::needsKeybinding() const { return gnomeShortcut_ && gnomeShortcut_->needsKeybinding(); }

}  // namespace dravin
