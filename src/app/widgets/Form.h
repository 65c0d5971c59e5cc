#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace dravin {

// A group of rows of a settings form: a rounded light-grey ground, the rows
// 12 px in from its sides, a hairline between each two.
class FormSection : public QWidget {
  Q_OBJECT

 public:
  explicit FormSection(QWidget* parent = nullptr);

  // Adds a row (taking it over); a hairline goes before every row but the first.
  void addRow(QWidget* row);
  // Removes the rows (and their hairlines).
  void clear();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* rows_;
};

// A labelled row: the label at the leading side in 13 px ink, the content
// at the trailing side.
QWidget* formRow(const QString& label, QWidget* content, QWidget* parent = nullptr);
// A row's label and its caption under it (12 px, the soft ink).
QWidget* formLabel(const QString& label, const QString& caption, QWidget* parent = nullptr);

// A plain text button of a form, drawn as its label in `colour` (red for
// destructive actions), dimmed while disabled.
class TextButton : public QAbstractButton {
  Q_OBJECT

 public:
  TextButton(const QString& text, const QColor& colour, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
};

// The form's on/off switch: a 36 by 20 px capsule, green while on.
class Switch : public QAbstractButton {
  Q_OBJECT

 public:
  explicit Switch(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {36, 20}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace dravin
