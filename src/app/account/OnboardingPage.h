#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace dravin {

// The layout the full-window onboarding pages share (the sign-in wall, the
// first choice of languages, the accessibility page): one column at the
// leading edge, 20 px between its parts, 56 px from every side, at most
// 620 px wide, on white.
class OnboardingPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSpacing = 20;
  static constexpr int kPadding = 56;
  static constexpr int kMaxWidth = 620;

  explicit OnboardingPage(QWidget* parent = nullptr);

  QVBoxLayout* column() const { return column_; }
  // The page's title: 36 px bold display type, a heading for screen readers.
  QLabel* addTitle(const QString& text);
  // A paragraph at `size` px in `colour`, wrapped to the column.
  QLabel* addText(const QString& text, qreal size, const QColor& colour);

  static QLabel* paragraph(const QString& text, qreal size, const QColor& colour, QWidget* parent,
                           QFont::Weight weight = QFont::Normal);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* column_;
};

// A rounded ground of the light grey fill that groups a page's parts (the
// pickers, the permission's explanation).
class FilledBox : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace dravin
