#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace dravin {

class KeyHint;
class PillButton;

// The pieces the practice cards are made of.
namespace CardLook {

constexpr qreal kRadius = 12;
// The light red of a wrong answer.
QColor wrongTint();
// A card's question: 26 px bold, wrapping.
QLabel* question(const QString& text, QWidget* parent);
// A pill button with a key hint after its label, drawn on the button's fill.
PillButton* keyedButton(const QString& label, const QString& key, qreal height, QWidget* parent);

}  // namespace CardLook

// A rounded box with a fill, an optional inner border and padding on
// every side; its children stack from the top, `spacing` apart.
class RoundBox : public QWidget {
  Q_OBJECT

 public:
  RoundBox(QColor fill, std::optional<QColor> border, int padding, int spacing, QWidget* parent = nullptr,
           qreal radius = CardLook::kRadius, qreal borderWidth = 1);
  QVBoxLayout* column() const { return column_; }
  void setFill(const QColor& fill);
  QColor fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_;
  std::optional<QColor> border_;
  qreal radius_;
  qreal borderWidth_;
  QVBoxLayout* column_;
};

// One answer of a choice card: its key hint, its text and, once answered,
// a mark, on a rounded row the whole of which takes the click.
class OptionRow : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Mark { None, Right, Wrong };

  OptionRow(const QString& key, const QString& text, QWidget* parent = nullptr);
  void setMark(Mark mark);
  Mark mark() const { return mark_; }
  QColor rowColour() const;
  QString optionText() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  Mark mark_ = Mark::None;
  KeyHint* hint_;
  QLabel* text_;
};

}  // namespace dravin
