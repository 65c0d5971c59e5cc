/*
 * Arranges two child widgets side by side or stacked, depending on the width. place computes both
 * rectangles and the total height without moving anything; resizeEvent and the layout request
 * handler apply them. Heights come from heightAt, which respects children whose height depends on
 * their width.
 */
#include "app/widgets/TwoUp.h"

#include <QEvent>

namespace dravin {

namespace {

int heightAt(const QWidget* w, int width) {
  if (w->hasHeightForWidth()) return w->heightForWidth(width);
  return w->sizeHint().height();
}

// Stacked, a widget that can grow takes the whole width; one that cannot
// keeps its own width, centred.
QRect stackedBox(const QWidget* w, int width, int y) {
  const bool grows = (w->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) != 0;
  const int own = grows ? width : qMin(width, w->sizeHint().width());
  return QRect((width - own) / 2, y, own, heightAt(w, own));
}

}  // namespace

TwoUp::TwoUp(qreal threshold, std::optional<qreal> trailingWidth, QWidget* leading, QWidget* trailing,
             QWidget* parent)
    : QWidget(parent), threshold_(threshold), trailingWidth_(trailingWidth), leading_(leading), trailing_(trailing) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Without this flag a parent layout would not ask for a height that follows the width.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  leading_->setParent(this);
  trailing_->setParent(this);
}

TwoUp::Placement TwoUp::place(int width) const {
  Placement out;
  if (sideBySide(width)) {
    const int available = width - kSpacing;
    // Without a fixed width, an odd pixel goes to the leading side: 401 available gives 201 and
    // 200. A fixed width has to stay below what is available, or the leading width turns negative.
    const int trailing = trailingWidth_ ? qRound(*trailingWidth_) : available / 2;
    const int leading = available - trailing;
    // Both sides get the taller height, so their edges line up.
    out.height = qMax(heightAt(leading_, leading), heightAt(trailing_, trailing));
    out.leading = QRect(0, 0, leading, out.height);
    out.trailing = QRect(leading + kSpacing, 0, trailing, out.height);
    return out;
  }
  out.leading = stackedBox(leading_, width, 0);
  // QRect's bottom is the last row inside, so a box 100 high from 0 ends at 99 and the next free
  // row is 100.
  out.trailing = stackedBox(trailing_, width, out.leading.bottom() + 1 + kSpacing);
  out.height = out.trailing.bottom() + 1;
  return out;
}

QSize TwoUp::sizeHint() const {
  const int w = qCeil(threshold_);
  return QSize(w, heightForWidth(w));
}

QSize TwoUp::minimumSizeHint() const {
  // Stacked, the children need no more than the wider minimum, so the widget may shrink below the
  // threshold.
  const int w = qMax(leading_->minimumSizeHint().width(), trailing_->minimumSizeHint().width());
  return QSize(w, 0);
}

void TwoUp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const Placement p = place(width());
  leading_->setGeometry(p.leading);
  trailing_->setGeometry(p.trailing);
}

bool TwoUp::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) {
    // A child's changed hint may alter the total height, so the parent is told. The children are
    // placed here as well, because no resize event comes if the widget's size stays the same.
    updateGeometry();
    const Placement p = place(width());
    leading_->setGeometry(p.leading);
    trailing_->setGeometry(p.trailing);
  }
  return QWidget::event(event);
}

}  // namespace dravin
