#pragma once

#include <QAbstractButton>

namespace dravin {

class Elevation;
class Spring;

// The application's ordinary button: a capsule as wide as its label plus
// 14 px on each side and exactly `height` tall. Pressed it shrinks to 97 %
// at 85 % opacity and springs back on release. No hover or disabled look
// of its own.
class PillButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Kind { Primary, Secondary, Outline, Green };

  struct Colours {
    QColor label;
    QColor fill;
    // Transparent for no border.
    QColor border;
  };
  static Colours coloursOf(Kind kind);

  PillButton(const QString& text, Kind kind, qreal height, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  void setKind(Kind kind);
  // A symbol drawn before the label, in the label's colour.
  void setSymbol(const QString& symbol);
  // A widget drawn after the label (a KeyHint), inside the pill.
  void setTrailing(QWidget* trailing);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  void pressChanged(bool pressed);
  void placeTrailing();
  qreal contentWidth() const;

  Kind kind_;
  qreal height_;
  QString symbol_;
  QWidget* trailing_ = nullptr;
  Elevation* elevation_;
  Spring* press_;
};

}  // namespace dravin
