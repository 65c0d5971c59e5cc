#pragma once

#include <QColor>
#include <QWidget>

namespace dravin {

// A small turning arc on a pale ring, drawn centred in whatever room it is
// given: something is under way. It turns only while shown, and stands
// still when animations are off.
class RingSpinner : public QWidget {
  Q_OBJECT

 public:
  // `diameter` of the ring, in logical pixels; `arc` the moving arc's ink.
  explicit RingSpinner(qreal diameter, QColor arc, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  qreal pen() const;

  qreal diameter_;
  QColor arc_;
  int angle_ = 90;
  int timer_ = 0;
};

}  // namespace dravin
