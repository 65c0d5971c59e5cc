/*
 * Draws the page that closes a practice run and reports once that the learner has moved on.
 * PracticeSummary builds its whole layout in the constructor from the SummaryContent it keeps: a
 * scrolling column of picture, text lines, a row of StatTile widgets and a button. Each tile
 * paints itself from its own copy of one statistic. The button and the Return key both lead to
 * finish, which lets continued out the first time only.
 */
#include "app/review/PracticeSummary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/review/CardKeys.h"
#include "app/review/CardPieces.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {
// The band is 27 high and the value row 54, so the size hints ask for a height of 81. paintEvent
// splits the tile at kBand too, which keeps hint and drawing in step.
constexpr int kBand = 11 + 12 + 4;
constexpr int kValueRow = 22 + 28 + 4;
}  // namespace

StatTile::StatTile(StatTileContent stat, QWidget* parent) : QWidget(parent), stat_(std::move(stat)) {
  // Title and value are painted rather than held in labels, so the accessible name is what a
  // screen reader can find.
  setAccessibleName(stat_.title + QStringLiteral(" ") + stat_.value);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor StatTile::tintOf(StatTileContent::Tint tint) {
  switch (tint) {
    case StatTileContent::Tint::Purple: return Palette::purple();
    case StatTileContent::Tint::Green: return Palette::green();
    case StatTileContent::Tint::Blue: return Palette::blue();
  }
  return Palette::purple();
}

QSize StatTile::sizeHint() const { return QSize(150, kBand + kValueRow); }
QSize StatTile::minimumSizeHint() const { return QSize(100, kBand + kValueRow); }

void StatTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor tint = tintOf(stat_.tint);
  // The outline is stroked 2 wide along this path, one pixel to each side, so the inset of 1 keeps
  // it within the widget.
  const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
  QPainterPath shape;
  shape.addRoundedRect(box, 14, 14);
  // Clipping rounds the corners of the two fills. It is lifted before the outline is drawn, as it
  // would cut off the outer half of the stroke.
  painter.setClipPath(shape);
  painter.fillRect(rect(), Palette::page());
  painter.fillRect(QRectF(0, 0, width(), kBand), tint);
  painter.setClipping(false);
  painter.setPen(QPen(tint, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(shape);

  painter.setPen(Qt::white);
  painter.setFont(Typography::sans(11, QFont::Black, 0.6));
  painter.drawText(QRectF(0, 0, width(), kBand), Qt::AlignCenter, stat_.title);

  // The look's sans draws its digits at one width, so values line up.
  const QFont valueFont = Typography::display(22);
  const QFontMetricsF metrics(valueFont);
  const qreal symbol = 16;
  const qreal valueWidth = metrics.horizontalAdvance(stat_.value);
  // Symbol, gap and value are centred as one group: in a tile 150 wide a value 40 wide makes 62,
  // so the symbol starts at 44 and the value at 66.
  const qreal whole = symbol + 6 + valueWidth;
  const qreal left = (width() - whole) / 2;
  const QRectF valueRow(0, kBand, width(), height() - kBand);
  Symbols::paint(painter, stat_.symbol, QRectF(left, valueRow.center().y() - symbol / 2, symbol, symbol), tint);
  painter.setPen(tint);
  painter.setFont(valueFont);
  painter.drawText(QRectF(left + symbol + 6, valueRow.top(), valueWidth + 2, valueRow.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, stat_.value);
}

PracticeSummary::PracticeSummary(SummaryContent content, QWidget* parent) : QWidget(parent), content_(std::move(content)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new QScrollArea(this);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(area);
  auto* page = new QWidget(area);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(36, 24, 36, 36);
  column->setSpacing(0);
  // Together with the stretch below the tiles this takes up spare height, so the content sits
  // midway in a tall window and scrolls in a short one.
  column->addStretch(1);

  auto* picture = new QLabel(page);
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(Pictures::pixmap(QStringLiteral("DinoReview"), QSizeF(150, 150), devicePixelRatioF()));
  column->addWidget(picture);
  column->addSpacing(24);

  auto* words = new QWidget(page);
  words->setFixedWidth(520);
  auto* wordsColumn = new QVBoxLayout(words);
  wordsColumn->setContentsMargins(0, 0, 0, 0);
  wordsColumn->setSpacing(8);
  const auto centred = [&](const QString& s, const QFont& font, const QColor& colour) {
    QLabel* label = plainLabel(s, font, colour, words);
    label->setAlignment(Qt::AlignHCenter);
    // The block is centred at its fixed width: each line takes the height it wraps to.
    label->setMinimumHeight(label->heightForWidth(520));
    wordsColumn->addWidget(label);
    return label;
  };
  centred(content_.headline, Typography::display(32), Palette::flameOuter());
  if (content_.practiced) centred(*content_.practiced, Typography::sans(16, QFont::Medium), Palette::inkSoft());
  if (content_.stopNotice) {
    wordsColumn->addSpacing(2);
    centred(*content_.stopNotice, Typography::sans(14, QFont::Medium), Palette::inkMuted());
  }
  column->addWidget(words, 0, Qt::AlignHCenter);
  column->addSpacing(32);

  auto* tiles = new QWidget(page);
  tiles->setMaximumWidth(520);
  tiles->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* tileRow = new QHBoxLayout(tiles);
  tileRow->setContentsMargins(0, 0, 0, 0);
  tileRow->setSpacing(14);
  for (const StatTileContent& stat : content_.stats) {
    auto* tile = new StatTile(stat, tiles);
    tileRow->addWidget(tile, 1);
    tiles_.push_back(tile);
  }
  column->addWidget(tiles, 0, Qt::AlignHCenter);
  // Kept at or below the maximum set above: three tiles ask for 450, while four would ask for 600
  // and get 520.
  tiles->setMinimumWidth(std::min(520, int(content_.stats.size()) * 150));
  column->addStretch(1);
  column->addSpacing(24);

  button_ = CardLook::keyedButton(content_.button, QStringLiteral("⏎"), 46, page);
  button_->setMinimumWidth(360);
  button_->setMaximumWidth(360);
  connect(button_, &QAbstractButton::clicked, this, &PracticeSummary::finish);
  column->addWidget(button_, 0, Qt::AlignHCenter);
  // The page goes in once its layout is complete, since QScrollArea expects the layout to be set
  // before setWidget.
  area->setWidget(page);

  auto* keys = new CardKeys(this);
  keys->bind(CardKeys::Key::Return, [this] {
    finish();
    return true;
  });
}

void PracticeSummary::finish() {
  if (done_) return;
  // Set before the signal, so a slot that comes back into finish cannot send it twice.
  done_ = true;
  emit continued();
}

}  // namespace dravin
