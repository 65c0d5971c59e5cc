#pragma once

#include <QColor>
#include <QWidget>

namespace dravin {

// A thin capsule progress bar over all the width it is given: the track
// in one colour, the filled part in another.
class ProgressLine : public QWidget {
  Q_OBJECT

 public:
  ProgressLine(double value, QColor fill, QColor track, qreal height, QWidget* parent = nullptr);

  // A fraction of 0 or more is kept up to 1; anything else (negative, not a
  // number) is 0.
  static double clamped(double value);

  double value() const { return value_; }
  void setValue(double value);
  // The width of the filled part at the widget's current width.
  qreal filledWidth() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double value_;
  QColor fill_;
  QColor track_;
  qreal height_;
};

}  // namespace dravin
