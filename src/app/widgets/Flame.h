#pragma once

#include <QWidget>

namespace dravin {

// The streak flame: an outer flame of `size` px with an inner one of 0.52
// of it, 0.16 of the size lower; orange and gold when lit, greys when not.
// Hidden from accessibility.
class Flame : public QWidget {
  Q_OBJECT

 public:
  Flame(qreal size, bool lit, QWidget* parent = nullptr);

  bool lit() const { return lit_; }
  void setLit(bool lit);
  qreal flameSize() const { return size_; }

  struct Colours {
    QColor outer;
    QColor inner;
  };
  static Colours coloursOf(bool lit);
  // Where the two flames are drawn inside a widget of the flame's size.
  static QRectF outerBox(qreal size);
  static QRectF innerBox(qreal size);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal size_;
  bool lit_;
};

}  // namespace dravin
