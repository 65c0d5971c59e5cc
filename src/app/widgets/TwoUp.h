#pragma once

#include <QWidget>

#include <optional>

namespace dravin {

// Two widgets side by side, 20 px apart and top-aligned, when the width
// reaches `threshold`; below it, one above the other (leading first), 20 px
// apart. Side by side the trailing widget is `trailingWidth` wide when
// given; otherwise the two share the row equally.
class TwoUp : public QWidget {
  Q_OBJECT

 public:
  TwoUp(qreal threshold, std::optional<qreal> trailingWidth, QWidget* leading, QWidget* trailing,
        QWidget* parent = nullptr);

  static constexpr int kSpacing = 20;

  // Whether the two stand side by side at `width`.
  bool sideBySide(int width) const { return width >= threshold_; }
  // Where the two go inside a TwoUp of `width`.
  struct Placement {
    QRect leading;
    QRect trailing;
    int height;
  };
  Placement place(int width) const;

  QWidget* leading() const { return leading_; }
  QWidget* trailing() const { return trailing_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return place(width).height; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  qreal threshold_;
  std::optional<qreal> trailingWidth_;
  QWidget* leading_;
  QWidget* trailing_;
};

}  // namespace dravin
