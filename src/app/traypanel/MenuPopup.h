#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

#include <optional>

namespace dravin {

class MenuPanelModel;
class MenuPanelView;

// Where the panel's window goes: under the tray icon when there is room
// below it, else above it, centred on it and kept inside the screen's
// available area. Without the icon's geometry (many StatusNotifier hosts
// give none) the pointer stands in for the icon.
QRect popupGeometry(const std::optional<QRect>& icon, QPoint pointer, QSize size, const QRect& available);

// The same window with new content of `height`: its top edge stays where it
// is and it grows or shrinks at the bottom; a change under one pixel leaves
// it as it is.
QRect refitted(const QRect& window, int height);

// The frameless popup window that drops down from the tray item and holds
// the panel. It closes when the panel asks (before every action) and when a
// click lands outside it.
class MenuPopup : public QWidget {
  Q_OBJECT
 public:
  MenuPopup(MenuPanelModel& model, std::function<std::optional<QImage>(const QUrl&)> siteIcons,
            QWidget* parent = nullptr);

  MenuPanelView& panel() const { return *view_; }

  // Shows the popup at the tray icon (or the pointer).
  void open(const std::optional<QRect>& icon, QPoint pointer);

 signals:
  void closed();

 protected:
  bool event(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void fit();

  MenuPanelModel& model_;
  MenuPanelView* view_;
};

}  // namespace dravin
