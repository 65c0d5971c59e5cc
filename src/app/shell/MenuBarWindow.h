#pragma once

#include <QWidget>

namespace dravin {

class MenuBarWindowFit;

// The tray panel's window: a frameless popup beside the tray item that
// hosts the panel's content, as tall as the content (its top edge fixed),
// and closes when the learner clicks elsewhere.
class MenuBarWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 360;
  static constexpr int kGap = 4;

  // Takes ownership of the content.
  explicit MenuBarWindow(QWidget* content, QWidget* parent = nullptr);
  ~MenuBarWindow() override;

  // Where the window goes for a tray item at `tray` on a screen whose
  // usable area is `screen`: centred under an item in the upper half of the
  // screen, over one in the lower half, kept inside the screen. Without
  // the item's place (many trays do not tell it), at `pointer`.
  static QPoint placement(const QRect& tray, const QPoint& pointer, const QSize& size, const QRect& screen);

  // Shows the window beside the item, or hides it when it is shown.
  void toggle(const QRect& tray);
  QWidget* content() const { return content_; }

 private:
  QWidget* content_;
  MenuBarWindowFit* fit_;
};

}  // namespace dravin
