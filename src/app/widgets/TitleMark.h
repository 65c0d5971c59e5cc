#pragma once

#include <QWidget>

namespace dravin {

// The product's mark for window toolbars: "Dravin" in heavy 15 px ink and
// the application's icon at 18 × 18 with corners of 4.3. One accessible
// element named "Dravin".
class TitleMark : public QWidget {
  Q_OBJECT

 public:
  explicit TitleMark(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont mark_;
};

}  // namespace dravin
