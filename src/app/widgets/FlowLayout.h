#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

#include <vector>

namespace dravin {

// Places its widgets left to right at their preferred sizes and wraps them
// onto further lines like words in a paragraph, `spacing` apart on a line
// and between lines. A line's first widget never wraps, even when it is
// wider than the room. Widgets of a line share its top edge. Nothing is
// cached: every pass measures every widget again.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(int spacing, QWidget* parent = nullptr);
  ~FlowLayout() override;

  struct Arrangement {
    std::vector<QPoint> points;  // the top-left corner of each item
    QSize size;                  // the whole; (0, 0) when empty
  };
  // The arrangement of items of these sizes in `width` (a negative width
  // for no limit: one line).
  static Arrangement arrange(const std::vector<QSize>& sizes, int width, int spacing);

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  std::vector<QSize> sizes() const;

  int gap_;
  QList<QLayoutItem*> items_;
};

}  // namespace dravin
