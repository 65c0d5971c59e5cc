/*
 * Builds and paints the shared parts of the practice cards. RoundBox paints its own background and
 * leaves its children to a column layout, while OptionRow has no layout: it places its hint and
 * text by hand and paints the row and mark itself. Its height calculation and its placement
 * therefore have to use the same paddings, gaps and mark size. A change of fill or mark only
 * stores the value and asks for a repaint.
 */
#include "app/review/CardPieces.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/widgets/KeyHint.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {
constexpr int kRowPadding = 14;
constexpr int kRowGap = 12;
constexpr int kMarkSize = 20;
}  // namespace

QColor CardLook::wrongTint() { return QColor(251, 233, 232); }

QLabel* CardLook::question(const QString& text, QWidget* parent) {
  return plainLabel(text, Typography::display(26), Palette::ink(), parent);
}

PillButton* CardLook::keyedButton(const QString& label, const QString& key, qreal height, QWidget* parent) {
  auto* button = new PillButton(label, PillButton::Kind::Primary, height, parent);
  button->setTrailing(new KeyHint(key, true));
  // Without focus, a click on the button leaves the keyboard focus where it was.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

RoundBox::RoundBox(QColor fill, std::optional<QColor> border, int padding, int spacing, QWidget* parent, qreal radius,
                   qreal borderWidth)
    : QWidget(parent),
      fill_(fill),
      border_(border),
      radius_(radius),
      borderWidth_(borderWidth),
      column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(padding, padding, padding, padding);
  column_->setSpacing(spacing);
}

void RoundBox::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void RoundBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on the outline it draws, so the box moves in by half the border: a 1 px
  // border gives an inset of 0.5 and the whole stroke stays inside the widget.
  const qreal inset = border_ ? borderWidth_ / 2 : 0;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  painter.setBrush(fill_);
  painter.setPen(border_ ? QPen(*border_, borderWidth_) : Qt::NoPen);
  painter.drawRoundedRect(box, radius_, radius_);
}

OptionRow::OptionRow(const QString& key, const QString& text, QWidget* parent)
    : QAbstractButton(parent), hint_(new KeyHint(key, false, this)), text_(plainLabel(text, Typography::sans(15), Palette::ink(), this)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(text);
  // The labels let the mouse through, so a press on the text or the hint lands on the row and
  // counts as its click.
  text_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // An answered question stays readable: its rows are disabled, not faded.
  QPalette ink = text_->palette();
  ink.setColor(QPalette::Disabled, QPalette::WindowText, Palette::ink());
  text_->setPalette(ink);
  hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString OptionRow::optionText() const { return text_->text(); }

void OptionRow::setMark(Mark mark) {
  mark_ = mark;
  update();
}

QColor OptionRow::rowColour() const {
  switch (mark_) {
    case Mark::Right: return Palette::greenTint();
    case Mark::Wrong: return CardLook::wrongTint();
    case Mark::None: break;
  }
  return Qt::white;
}

int OptionRow::heightForWidth(int width) const {
  // The mark's place is taken off even while there is no mark, so marking an answer never rewraps
  // its text. With a hint 24 px wide, a row of 480 leaves 480 - 28 - 24 - 24 - 20 = 384 for the
  // text; text 36 px high then makes a row of 28 + 36 = 64, if the hint is no taller.
  const int textWidth = width - 2 * kRowPadding - hint_->sizeHint().width() - 2 * kRowGap - kMarkSize;
  const int textHeight = text_->heightForWidth(std::max(textWidth, 40));
  return 2 * kRowPadding + std::max({textHeight, hint_->sizeHint().height(), kMarkSize});
}

QSize OptionRow::sizeHint() const { return QSize(480, heightForWidth(480)); }

QSize OptionRow::minimumSizeHint() const { return QSize(200, heightForWidth(200)); }

void OptionRow::resizeEvent(QResizeEvent*) { place(); }

void OptionRow::place() {
  const QSize hint = hint_->sizeHint();
  const int textLeft = kRowPadding + hint.width() + kRowGap;
  // The same sum as in heightForWidth, including the floor of 40; if the two differed, the text
  // could wrap to more lines than the row has height for.
  const int textWidth = std::max(40, width() - textLeft - kRowGap - kMarkSize - kRowPadding);
  const int textHeight = text_->heightForWidth(textWidth);
  hint_->setGeometry(kRowPadding, (height() - hint.height()) / 2, hint.width(), hint.height());
  text_->setGeometry(textLeft, (height() - textHeight) / 2, textWidth, textHeight);
}

void OptionRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(rowColour());
  painter.setPen(QPen(Palette::field(), 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CardLook::kRadius, CardLook::kRadius);
  if (mark_ == Mark::None) return;
  // Right-aligned in the place the text leaves free: in a row of 480 by 64 the mark starts at x =
  // 446 and y = 22.
  const QRectF box(width() - kRowPadding - kMarkSize, (height() - kMarkSize) / 2.0, kMarkSize, kMarkSize);
  const bool right = mark_ == Mark::Right;
  Symbols::paint(painter, right ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"), box,
                right ? Palette::done() : Palette::red());
}

}  // namespace dravin
