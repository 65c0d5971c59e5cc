#pragma once

#include <QLabel>

namespace dravin {

// The small heading above a card's content: its text in capitals, 11 px
// semibold, slightly spread, in muted ink.
class Eyebrow : public QLabel {
  Q_OBJECT

 public:
  explicit Eyebrow(const QString& text, QWidget* parent = nullptr);

  void setHeading(const QString& text);
};

// A one-line text that ends in "…" when it does not fit.
class LineLabel : public QLabel {
  Q_OBJECT

 public:
  explicit LineLabel(const QString& text, QWidget* parent = nullptr);

  QString fullText() const { return full_; }
  void setFullText(const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void elide();
  QString full_;
};

}  // namespace dravin
