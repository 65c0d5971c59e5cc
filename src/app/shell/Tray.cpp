/*
 * Wires the tray item's signals to the windows and notifications, and feeds its icon from the
 * label. A click goes through click(), which picks the panel or the main window, while the menu's
 * requests go straight to their targets.
 */
#include "app/shell/Tray.h"

#include "app/shell/Notifications.h"
#include "app/shell/Windows.h"

namespace dravin {

// item_ is declared before label_, and must stay so: the label's constructor calls the lambda at
// once, which sets the icon on item_.
Tray::Tray(DueSource& due, ColorSchemeSource& scheme, QColor desktopText, Windows& windows,
           Notifications& notifications, PanelOpener openPanel, QObject* parent)
    : QObject(parent),
      windows_(windows),
      openPanel_(std::move(openPanel)),
      label_(due, scheme, desktopText, [this](const QIcon& icon) { item_.setIcon(icon); }) {
  connect(&item_, &TrayItem::clicked, this, &Tray::click);
  connect(&item_, &TrayItem::openRequested, &windows, &Windows::reopen);
  connect(&item_, &TrayItem::newReadingRequested, &windows, [&windows, &notifications] {
    windows.openLibrary(std::nullopt, true, false);
    notifications.post(QString::fromLatin1(Notifications::kNewReading));
  });
  connect(&item_, &TrayItem::updatesRequested, &windows, &Windows::showUpdateCheck);
  connect(&item_, &TrayItem::settingsRequested, &windows, &Windows::showSettings);
  connect(&item_, &TrayItem::quitRequested, &windows, &Windows::quit);
}

void Tray::show() { item_.show(); }

void Tray::click() {
  if (!openPanel_) {
    windows_.reopen();
    return;
  }
  const QRect icon = item_.systemIcon().geometry();
  openPanel_(icon.isValid() && !icon.isEmpty() ? std::optional<QRect>(icon) : std::nullopt);
}

}  // namespace dravin
