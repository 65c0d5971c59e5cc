#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>

#include "app/widgets/SymbolMark.h"

class QHBoxLayout;

namespace dravin::card {

using dravin::SymbolMark;

// The small pieces the card's bodies are built of.

// A round or square control that shows one symbol.
class SymbolButton : public QAbstractButton {
 public:
  SymbolButton(QString symbol, qreal symbolSize, QColor colour, QColor fill, qreal side, const QString& name,
               QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  qreal symbolSize_;
  QColor colour_;
  QColor fill_;
  qreal side_;
};

// A button that is only its text.
class TextButton : public QAbstractButton {
 public:
  TextButton(const QString& text, const QFont& font, QColor colour, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
};

// A row without margins.
QHBoxLayout* row(int spacing);
// One line of plain text, cut with an ellipsis when the room is short.
QLabel* oneLine(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);
// A short text of our own that never wraps.
QLabel* fixedLine(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);
// A plain label of at most `most` lines, cut at the last one.
QLabel* lines(const QString& text, const QFont& font, const QColor& colour, int most, QWidget* parent);
// A spinner and what it waits for.
QWidget* spinnerRow(const QString& text, QWidget* parent);
// The hairline between a body's parts.
QWidget* divider(QWidget* parent);

}  // namespace dravin::card
