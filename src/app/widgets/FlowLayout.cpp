/*
 * Arranges layout items in wrapping lines. One function without state, arrange, turns sizes and a
 * width into points and a total size; the height, the preferred size and the final placement all
 * go through it, so the announced height matches what is placed. The list owns its items until
 * takeAt hands one out.
 */
#include "app/widgets/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace dravin {

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

FlowLayout::Arrangement FlowLayout::arrange(const std::vector<QSize>& sizes, int width, int spacing) {
  Arrangement out;
  int x = 0;
  int y = 0;
  int lineHeight = 0;
  int widest = 0;
  for (const QSize& size : sizes) {
    // With width 100, spacing 10 and items 40, 50 and 30 wide, the second runs from 50 to exactly
    // 100 and stays, while the third would start at 110 and wraps. The test x > 0 keeps an
    // oversized first item from leaving an empty line above it.
    if (x > 0 && width >= 0 && x + size.width() > width) {
      y += lineHeight + spacing;
      lineHeight = 0;
      x = 0;
    }
    out.points.emplace_back(x, y);
    x += size.width() + spacing;
    widest = std::max(widest, x - spacing);
    lineHeight = std::max(lineHeight, size.height());
  }
  out.size = sizes.empty() ? QSize(0, 0) : QSize(widest, y + lineHeight);
  return out;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

// One entry per item, empty ones as (0, 0), so that an index here is also an index into items_ in
// setGeometry.
std::vector<QSize> FlowLayout::sizes() const {
  std::vector<QSize> out;
  out.reserve(items_.size());
  for (QLayoutItem* item : items_) out.push_back(item->isEmpty() ? QSize(0, 0) : item->sizeHint());
  return out;
}

int FlowLayout::heightForWidth(int width) const { return arrange(sizes(), width, gap_).size.height(); }

QSize FlowLayout::sizeHint() const { return arrange(sizes(), -1, gap_).size; }

QSize FlowLayout::minimumSize() const {
  // As narrow as the widest item, which never wraps.
  int widest = 0;
  for (const QSize& size : sizes()) widest = std::max(widest, size.width());
  // No height is claimed, since it depends on the width and comes from heightForWidth.
  return QSize(widest, 0);
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const std::vector<QSize> measured = sizes();
  const Arrangement arrangement = arrange(measured, rect.width(), gap_);
  for (int i = 0; i < items_.size(); ++i) {
    items_[i]->setGeometry(QRect(rect.topLeft() + arrangement.points[i], measured[i]));
  }
}

}  // namespace dravin
