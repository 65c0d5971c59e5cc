/*
 * Shows small headings in capitals and single lines cut to the width at hand. Both labels give the
 * text as it was passed in as their accessible name, and LineLabel cuts afresh when its text, size
 * or font changes.
 */
#include "app/widgets/Eyebrow.h"

#include <QEvent>

#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"

namespace dravin {

Eyebrow::Eyebrow(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setFont(Typography::sans(11, QFont::DemiBold, 0.6));
  setTextColour(this, Palette::inkMuted());
  setHeading(text);
}

void Eyebrow::setHeading(const QString& text) {
  setText(text.toUpper());
  setAccessibleName(text);
}

LineLabel::LineLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
  // What it shows is often a record's text: never read as markup.
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  elide();
}

void LineLabel::setFullText(const QString& text) {
  full_ = text;
  elide();
  updateGeometry();
}

QSize LineLabel::sizeHint() const {
  // Measured from the whole text, not the cut one, or a shortened label would never ask for its
  // room back.
  const QFontMetrics fm(font());
  return QSize(fm.horizontalAdvance(full_) + 2, fm.height());
}

// A minimum width of zero lets a layout squeeze the line instead of widening its window.
QSize LineLabel::minimumSizeHint() const { return QSize(0, QFontMetrics(font()).height()); }

void LineLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void LineLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) elide();
}

void LineLabel::elide() {
  const QString shown = QFontMetrics(font()).elidedText(full_, Qt::ElideRight, qMax(0, width()));
  // Set only when it differs, since setText can start another layout pass, and this also runs from
  // resizeEvent.
  if (shown != text()) QLabel::setText(shown);
  setAccessibleName(full_);
}

}  // namespace dravin
