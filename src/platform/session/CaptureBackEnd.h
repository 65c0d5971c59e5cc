#pragma once

#include <QString>

#include <memory>

#include "platform/session/DesktopSession.h"

namespace dravin {

class CaptureChannel;
class CaptureKeybinding;
class Clipboard;
class CombinedKeyMonitor;
class CopyOfferMonitor;
class DataControl;
class GnomeKeybindingSettings;
class KeyMonitor;
class PortalOrKeybinding;
class PortalShortcut;
class SentKeys;
class ShortcutBinding;
class X11Clipboard;
class X11KeyMonitor;
class DataControlClipboard;

// The platform layers the capture road takes on this desktop, made once by
// the composition root for the session's road:
// - X11: the RECORD key monitor and the X selections;
// - a data-control Wayland desktop (KDE Plasma): copies seen as clipboard
//   offers, the clipboard read through data-control, a one-press shortcut
//   through the GlobalShortcuts portal;
// - GNOME's Wayland session: XWayland windows' keys and selections through
//   X11, and a one-press shortcut through the portal where it makes a
//   session of global shortcuts, else (no such portal, or it refused or
//   failed) through a keybinding of GNOME's settings (with the learner's
//   consent) whose command reaches us over the capture channel.
class CaptureBackEnd {
 public:
  // `program`: our executable, for a desktop keybinding's command.
  CaptureBackEnd(CaptureRoad road, SentKeys& sent, const QString& program);
  ~CaptureBackEnd();
  CaptureBackEnd(const CaptureBackEnd&) = delete;
  CaptureBackEnd& operator=(const CaptureBackEnd&) = delete;

  CaptureRoad road() const { return road_; }
  KeyMonitor& keyMonitor();
  Clipboard& clipboard();
  // Where a one-press shortcut is handed to the desktop; none on X11, where
  // every key is seen.
  ShortcutBinding* binding();
  // GNOME's keybinding, which is added only with the learner's consent;
  // none where the shortcut needs no consent.
  CaptureKeybinding* keybinding() { return keybinding_.get(); }
  // Whether the one-press shortcut needs that keybinding now (GNOME: the
  // portal keeps none for us).
  bool needsKeybinding() const;

 private:
  CaptureRoad road_;
  std::unique_ptr<X11KeyMonitor> x11Keys_;
  std::unique_ptr<X11Clipboard> x11Clipboard_;
  std::unique_ptr<DataControl> dataControl_;
  std::unique_ptr<CopyOfferMonitor> copyOffers_;
  std::unique_ptr<DataControlClipboard> dataControlClipboard_;
  std::unique_ptr<PortalShortcut> portal_;
  std::unique_ptr<GnomeKeybindingSettings> gnomeSettings_;
  std::unique_ptr<CaptureKeybinding> keybinding_;
  std::unique_ptr<CaptureChannel> channel_;
  std::unique_ptr<PortalOrKeybinding> gnomeShortcut_;
  std::unique_ptr<CombinedKeyMonitor> combined_;
};

}  // namespace dravin
