/*
 * Shows the model's turns as a scrolling column, each question in a bubble at the right with its
 * answer, failure or spinner beneath, and the suggestions last. The constructor makes only an
 * empty column; rebuild() fills it from the model, replacing everything in it, then sizes the area
 * and scrolls to the end. Heights are worked out from the width given at construction.
 */
#include "app/card/Conversation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/card/CardBody.h"
#include "app/card/CardModel.h"
#include "app/card/CardPieces.h"
#include "app/card/WordEntry.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/MarkdownView.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"

namespace dravin {

Conversation::Conversation(CardModel& model, int width, QWidget* parent)
    : QScrollArea(parent), model_(model), width_(width) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto* turns = new QWidget;
  turnsColumn_ = new QVBoxLayout(turns);
  turnsColumn_->setContentsMargins(0, 0, 0, 0);
  turnsColumn_->setSpacing(CardBody::kRowSpacing);
  setWidget(turns);
  // The scroll area paints its widget's ground; the card's shows through.
  turns->setAutoFillBackground(false);
}

void Conversation::rebuild() {
  QWidget* turns = widget();
  // Taking an item hands it over, so it is deleted here; its widget is separate and goes later,
  // because a chip whose click is still being delivered may be among them.
  while (QLayoutItem* item = turnsColumn_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // The old row is on its way out, and while an answer is pending no new one takes its place.
  suggestions_ = nullptr;
  for (const CardModel::Turn& turn : model_.turns()) {
    auto* questionRow = new QHBoxLayout;
    questionRow->addStretch(1);
    auto* bubble = new RoundedGround(Palette::fill(), 14, turns);
    auto* bubbleLayout = new QVBoxLayout(bubble);
    bubbleLayout->setContentsMargins(12, 9, 12, 9);
    // A question 150 px wide gets a minimum of 152, one of 500 gets 320. With 12 px of padding on
    // each side that is at most 344, within the bubble's 360.
    QLabel* question = plainLabel(turn.question, Typography::sans(14), Palette::ink(), bubble);
    // As wide as the question up to 320 px, then it wraps.
    question->setMinimumWidth(std::min(QFontMetrics(question->font()).horizontalAdvance(turn.question) + 2, 320));
    bubbleLayout->addWidget(question);
    bubble->setMaximumWidth(360);
    questionRow->addWidget(bubble);
    auto* holder = new QWidget(turns);
    holder->setLayout(questionRow);
    questionRow->setContentsMargins(0, 0, 0, 0);
    turnsColumn_->addWidget(holder);
    if (turn.answer) {
      // The scroll bar's width is taken off beforehand, so the answer still fits once the column
      // is tall enough to scroll.
      auto* answer = new MarkdownView(
          *turn.answer, MarkdownView::Look{Typography::sans(15), Palette::ink(), Palette::blue(), 3,
                                          width_ - verticalScrollBar()->sizeHint().width()}, turns);
      connect(answer, &MarkdownView::linkRowChanged, this, &Conversation::fit);
      turnsColumn_->addWidget(answer);
    } else if (turn.failed) {
      turnsColumn_->addWidget(plainLabel(*turn.failed, Typography::sans(13), Palette::inkSoft(), turns));
    } else {
      turnsColumn_->addWidget(card::spinnerRow(QStringLiteral("Writing an answer"), turns));
    }
  }
  // Only one question may be pending at a time, so the suggestions wait until the last turn is
  // settled.
  if (!model_.isAnswering()) {
    auto* chips = new QWidget(turns);
    auto* flow = new FlowLayout(6, chips);
    for (const QString& suggestion : model_.suggestions()) {
      auto* chip = new PillButton(suggestion, PillButton::Kind::Outline, 30, chips);
      chip->setFocusPolicy(Qt::NoFocus);
      connect(chip, &QAbstractButton::clicked, this, [this, suggestion] { model_.ask(suggestion); });
      flow->addWidget(chip);
    }
    suggestions_ = chips;
    turnsColumn_->addWidget(chips);
  }
  auto* end = new QWidget(turns);
  end->setFixedHeight(1);
  turnsColumn_->addWidget(end);

  fit();
  // Deferred to the event loop because the scroll bar's range still reflects the old content until
  // the new layout has been applied.
  QTimer::singleShot(0, this, [this] { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); });
  emit rebuilt();
}

// Makes the area as tall as its content up to kHeight, beyond which it scrolls. It runs again when
// an answer's link row changes, since that alters the height without a rebuild.
void Conversation::fit() {
  QWidget* turns = widget();
  turns->adjustSize();
  // Wrapped text has no single height, so the layout is asked for its height at the known width.
  const int wanted = turnsColumn_->hasHeightForWidth() ? turnsColumn_->totalHeightForWidth(width_)
                                                       : turns->sizeHint().height();
  setFixedHeight(std::min(wanted, kHeight));
}

}  // namespace dravin
