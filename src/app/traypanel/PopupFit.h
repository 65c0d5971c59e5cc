#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace dravin {

// Keeps the tray panel's popup as tall as its content, its top edge (under
// the tray) where it is: the window grows or shrinks at the bottom. The
// content's height is measured after every layout change; a refit runs on
// the next turn of the event loop, when the window is shown and when it is
// activated, never while it is hidden, and not for changes under 1 pixel.
class PopupFit : public QObject {
  Q_OBJECT

 public:
  // Watches `window`, whose one child `content` fills it.
  PopupFit(QWidget& window, QWidget& content, QObject* parent = nullptr);

  // The content's measured height; a change schedules a refit.
  void setMeasuredHeight(qreal height);
  qreal measuredHeight() const { return height_; }
  // Measures the content now, as after a layout change.
  void measure();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit();
  void refit();

  QPointer<QWidget> window_;
  QPointer<QWidget> content_;
  qreal height_ = 0;
};

}  // namespace dravin
