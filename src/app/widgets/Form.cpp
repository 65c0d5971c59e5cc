/*
 * Builds the parts of a settings form: a section that stacks rows on a painted ground, free
 * functions that make rows and labels, and two buttons that paint themselves. A row is made first
 * and then handed to addRow; from there on it is a child of the section, which frees it in clear
 * or at its own end.
 */
#include "app/widgets/Form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"

namespace dravin {
namespace {

class Hairline : public QWidget {
 public:
  explicit Hairline(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Palette::track()); }
};

// The format is plain text, so a value with angle brackets shows as typed instead of being read as
// rich text.
QLabel* text(const QString& value, qreal size, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(value, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(Typography::sans(size));
  setTextColour(label, colour);
  return label;
}

}  // namespace

FormSection::FormSection(QWidget* parent) : QWidget(parent) {
  // As tall as its rows, never taller.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(12, 4, 12, 4);
  rows_->setSpacing(0);
}

void FormSection::addRow(QWidget* row) {
  // Taken over from another parent (or none), a widget is hidden until shown
  // again: it shows with the section.
  const bool moved = row->parentWidget() != this;
  row->setParent(this);
  // Whether the row moved is settled before setParent, which makes the two parents equal. A row
  // that was already a child keeps the visibility it had.
  if (moved) row->setVisible(true);
  // The line goes in front of the new row, so the last row has none under it. After clear the
  // count is zero again and the next row starts without one.
  if (rows_->count() > 0) rows_->addWidget(new Hairline(this));
  rows_->addWidget(row);
}

// takeAt gives up the layout item but leaves its widget a child of the section, so each is
// disposed of separately: the item at once, the widget through deleteLater, which lets a row's own
// signal handler cause the clearing.
void FormSection::clear() {
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
}

void FormSection::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 10, 10);
  painter.fillPath(path, Palette::fill());
}

QWidget* formRow(const QString& label, QWidget* content, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 9, 0, 9);
  layout->setSpacing(12);
  QLabel* name = text(label, 13, Palette::ink(), row);
  name->setObjectName(QStringLiteral("label"));
  layout->addWidget(name);
  layout->addStretch(1);
  // Without content the row is just its label and the stretch. Content is shown explicitly because
  // setParent hides a widget.
  if (content != nullptr) {
    content->setParent(row);
    content->setVisible(true);
    layout->addWidget(content);
  }
  return row;
}

QWidget* formLabel(const QString& label, const QString& caption, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(text(label, 13, Palette::ink(), box));
  QLabel* under = text(caption, 12, Palette::inkSoft(), box);
  under->setWordWrap(true);
  column->addWidget(under);
  return box;
}

TextButton::TextButton(const QString& label, const QColor& colour, QWidget* parent)
    : QAbstractButton(parent), colour_(colour) {
  setText(label);
  setFont(Typography::sans(13, QFont::Medium));
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(label);
}

QSize TextButton::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 8};
}

void TextButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(isEnabled() ? colour_ : Palette::withOpacity(colour_, 0.45));
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(isChecked() ? Palette::done() : Palette::track());
  painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  // In the 36 by 20 widget the track is 35 by 19, starting at 0.5, and the knob is 15 wide. Its
  // left edge is at 2.5 while off and at 35.5 - 2 - 15 = 18.5 while on, 2 px from the track's end
  // either way.
  const qreal knob = track.height() - 4;
  const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

}  // namespace dravin
