/*
 * Builds the small widgets and layouts that a card's bodies are put together from. The two buttons
 * and the eliding label paint themselves, so they look the same under every desktop style. The
 * functions set up a label, row or line and hand it back for the caller to place; widgets belong
 * to the parent passed in.
 */
#include "app/card/CardPieces.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/card/WordEntry.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"

namespace dravin::card {

// Takes no focus when clicked, so the keyboard stays where it was. A fractional side is rounded up
// for the widget, as 28.5 to 29, while the circle is drawn at the exact side.
SymbolButton::SymbolButton(QString symbol, qreal symbolSize, QColor colour, QColor fill, qreal side,
                           const QString& name, QWidget* parent)
    : QAbstractButton(parent),
      symbol_(std::move(symbol)),
      symbolSize_(symbolSize),
      colour_(colour),
      fill_(fill),
      side_(side) {
  setAccessibleName(name);
  setToolTip(name);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setFixedSize(qCeil(side), qCeil(side));
}

void SymbolButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (fill_.alpha() > 0) {
    QColor fill = fill_;
    // Replaces the fill's own alpha when disabled; the symbol keeps its full colour.
    if (!isEnabled()) fill.setAlphaF(0.4f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(0, 0, side_, side_));
  }
  // Centres the symbol: a side of 28 with a symbol of 12 starts it at 8.
  const qreal at = (side_ - symbolSize_) / 2;
  Symbols::paint(p, symbol_, QRectF(at, at, symbolSize_, symbolSize_), colour_);
}

TextButton::TextButton(const QString& text, const QFont& font, QColor colour, QWidget* parent)
    : QAbstractButton(parent), colour_(colour) {
  setText(text);
  setFont(font);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
}

QSize TextButton::sizeHint() const {
  const QFontMetrics metrics(font());
  // The text is drawn centred, so the extra 8 px leave 4 on each side.
  return QSize(metrics.horizontalAdvance(text()) + 8, metrics.height() + 8);
}

void TextButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(colour_);
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, text());
}

namespace {

class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent) : QLabel(parent) {}
  // A plain label that doesn't wrap asks for its full text width as its minimum; this small one
  // lets a layout squeeze the label until it elides.
  QSize minimumSizeHint() const override { return QSize(24, QLabel::minimumSizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    // Elides at painting time for the current width, so text() stays whole and the words come back
    // when the label widens.
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
  }
};

}  // namespace

// The layout has no parent yet: the caller must set it on a widget or add it to another layout,
// which then owns it.
QHBoxLayout* row(int spacing) {
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

QLabel* oneLine(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* label = new ElidedLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  label->setWordWrap(false);
  setTextColour(label, colour);
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  return label;
}

QLabel* fixedLine(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  QLabel* label = plainLabel(text, font, colour, parent);
  label->setWordWrap(false);
  return label;
}

QLabel* lines(const QString& text, const QFont& font, const QColor& colour, int most, QWidget* parent) {
  QLabel* label = plainLabel(text, font, colour, parent);
  const QFontMetricsF metrics(font);
  // Rounded up so the last line isn't shaved: a line spacing of 18.4 with 3 lines gives 55.2, so
  // 56 px. Text beyond that is clipped without an ellipsis.
  label->setMaximumHeight(qCeil(metrics.lineSpacing() * most));
  return label;
}

QWidget* spinnerRow(const QString& text, QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* layout = row(6);
  holder->setLayout(layout);
  layout->addWidget(new Spinner(14, holder), 0, Qt::AlignVCenter);
  layout->addWidget(plainLabel(text, Typography::sans(13), Palette::inkSoft(), holder), 0, Qt::AlignVCenter);
  // The stretch takes the spare width and keeps spinner and text together at the left.
  layout->addStretch(1);
  return holder;
}

QWidget* divider(QWidget* parent) {
  auto* line = new RoundedGround(Palette::hairline(), 0, parent);
  line->setFixedHeight(1);
  return line;
}

}  // namespace dravin::card
