#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace dravin {

class PopupFit;
class TrayPanelModel;
class TrayPanelView;

// Where the panel's window goes: centred on the tray icon, under it when the
// window fits below it, else above it, kGap pixels away and kept inside the
// screen's available area. Without the icon's geometry (many StatusNotifier
// hosts give none, and an empty rectangle is none) the pointer stands in for
// the icon.
QRect popupGeometry(const std::optional<QRect>& icon, QPoint pointer, QSize size, const QRect& available);

// The frameless popup window that drops down from the tray item and holds
// the panel, as tall as the panel with its top edge fixed (PopupFit).
// It closes when the panel asks (before every action) and when a click lands
// outside it.
class TrayPopup : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kGap = 4;

  TrayPopup(TrayPanelModel& model, std::function<std::optional<QImage>(const QUrl&)> siteIcons,
            QWidget* parent = nullptr);
  ~TrayPopup() override;

  TrayPanelView& panel() const { return *view_; }

  // Shows the popup at the tray icon (or the pointer).
  void open(const std::optional<QRect>& icon, QPoint pointer);
  // A click on the tray item: opens the popup, or closes it when it is open.
  void toggle(const std::optional<QRect>& icon, QPoint pointer);

 signals:
  void closed();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  TrayPanelModel& model_;
  TrayPanelView* view_;
  PopupFit* fit_;
};

// The panel in a plain window of its own (the developer's "panel" page):
// the panel's width, as tall as its content as that changes; the panel is
// told it is shown.
std::unique_ptr<QWidget> makePanelWindow(TrayPanelModel& model,
                                         std::function<std::optional<QImage>(const QUrl&)> siteIcons);

}  // namespace dravin
