#pragma once

#include <QAbstractButton>

namespace dravin {

class Elevation;
class Spring;

// A button whose label is a whole card (`content`, which draws its own
// ground and corners): the card rises under the pointer with a soft
// shadow and shrinks to 98.5 % while pressed. The whole rounded rectangle
// responds, transparent corners included.
class LiftButton : public QAbstractButton {
  Q_OBJECT

 public:
  LiftButton(QWidget* content, qreal radius, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  bool hovering() const { return hovering_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void setHovering(bool hovering);

  QWidget* content_;
  qreal radius_;
  bool hovering_ = false;
  Elevation* elevation_;
  Spring* hover_;
  Spring* press_;
};

}  // namespace dravin
