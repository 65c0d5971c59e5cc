#pragma once

#include <QObject>
#include <QRect>

#include <functional>
#include <optional>

#include "app/shell/TrayLabel.h"
#include "app/shell/TrayItem.h"

namespace dravin {

class ColorSchemeSource;
class DueSource;
class Notifications;
class Windows;

// The application's place in the desktop's tray: the item with its
// picture, lit while practice is due, and its menu, whose commands go to
// the windows. A click on the item opens the tray panel at the icon; with
// no panel, the main window. Shown by the launch where the desktop has a
// tray. GUI thread.
class Tray : public QObject {
  Q_OBJECT

 public:
  // Opens the tray panel, at the icon's geometry when the tray gives one.
  using PanelOpener = std::function<void(std::optional<QRect> icon)>;

  // The picture takes its ink from `scheme`, else from the desktop
  // palette's window text `desktopText` (see `TrayLabel`).
  Tray(DueSource& due, ColorSchemeSource& scheme, QColor desktopText, Windows& windows, Notifications& notifications,
       PanelOpener openPanel = {}, QObject* parent = nullptr);

  void show();
  // A click on the item.
  void click();

  TrayItem& item() { return item_; }

 private:
  Windows& windows_;
  PanelOpener openPanel_;
  TrayItem item_;
  TrayLabel label_;
};

}  // namespace dravin
