#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace dravin {

// A symbol drawn at the painter's own pixel ratio, crisp at every scale.
class SymbolMark : public QWidget {
 public:
  SymbolMark(QString symbol, qreal size, QColor colour, QWidget* parent);
  QSize sizeHint() const override { return minimumSize(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  qreal size_;
  QColor colour_;
};

// A picture of the look (resources/pictures) drawn to fit `size`, crisp
// at every scale; hidden from accessibility.
class PictureMark : public QWidget {
 public:
  PictureMark(QString picture, QSizeF size, QWidget* parent);
  const QString& picture() const { return picture_; }
  QSize sizeHint() const override { return minimumSize(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString picture_;
};

}  // namespace dravin
