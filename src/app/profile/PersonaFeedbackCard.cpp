/*
 * Draws the feedback card from the state of its PersonaFeedbackModel and passes clicks back to it.
 * The widgets hold no state of their own: a click calls the model, the model emits changed, and
 * rebuild throws the old body away and makes a new one for the current step. ask fills that body
 * while an answer is wanted, thanks once one is kept, and in the hidden step there is no body at
 * all. As a click can replace the very button it came from, the old body has to outlive the
 * handler.
 */
#include "app/profile/PersonaFeedbackCard.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/profile/ProfileParts.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Surface.h"
#include "app/widgets/SymbolMark.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {

// A plain capsule button: `on` in white on forest (an answer) or forest on
// the green tint with a tick (a chip), else ink on the grey fill.
QPushButton* capsule(const QString& text, bool on, bool chip, QWidget* parent) {
  // Only a chosen chip gets the tick; a chosen answer is told by its colours alone, so its text
  // stays the same.
  auto* button = new QPushButton(on && chip ? QStringLiteral("✓ ") + text : text, parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(Typography::sans(chip ? 12.5 : 13.5, QFont::DemiBold));
  const int height = chip ? 30 : 36;
  button->setFixedHeight(height);
  const QColor fg = on ? (chip ? Palette::forest() : QColor(Qt::white)) : Palette::ink();
  const QColor bg = on ? (chip ? Palette::greenTint() : Palette::forest()) : Palette::fill();
  // The two colours go in with one arg call and the radius with a second, which fills the
  // remaining %3. Half the height gives round ends: 36 makes 18 for an answer, 30 makes 15 for a
  // chip. name() writes #rrggbb, so a colour with alpha would lose it here.
  button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: %3px; "
                                       "padding: 0 12px; }")
                            .arg(fg.name(), bg.name())
                            .arg(height / 2));
  return button;
}

}  // namespace

// The model is built first from the arguments. The first rebuild is called by hand, as whatever
// the model set up in its own constructor happened before anything was connected to changed.
PersonaFeedbackCard::PersonaFeedbackCard(PersonaStoryStore& store, SyncRequester& sync, Analytics& analytics,
                                         std::optional<PersonaChapter> preview,
                                         const std::optional<QString>& preselected, QWidget* parent)
    : QWidget(parent), model_(store, sync, analytics, std::move(preview), preselected) {
  setObjectName(QStringLiteral("feedbackCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(&model_, &PersonaFeedbackModel::changed, this, [this] { rebuild(); });
  rebuild();
}

// Runs on each changed signal and starts from nothing, so ticks, colours and the enabled state of
// Send are read from the model again instead of being patched. What the learner has chosen must
// therefore live in the model, or it is lost at the next click.
void PersonaFeedbackCard::rebuild() {
  if (body_) {
    // Gone from the card at once; deleted later, as the click that asked
    // for the change may still be on one of its buttons.
    body_->hide();
    // Taken out of the layout now, as deleteLater leaves the old body alive until the event loop
    // runs again and it would otherwise still be an item beside the new one.
    layout()->removeWidget(body_);
    body_->deleteLater();
  }
  // Both are cleared before the early return below. send_ pointed to a child of the old body, and
  // only ask sets it again, so sendButton() gives null while the card is hidden, thanks the
  // learner or has no reasons open.
  body_ = nullptr;
  send_ = nullptr;
  const PersonaFeedbackModel::Step step = model_.step();
  setVisible(step != PersonaFeedbackModel::Step::Hidden);
  if (step == PersonaFeedbackModel::Step::Hidden) return;
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(14);
  if (step == PersonaFeedbackModel::Step::Asking) ask(column);
  else thanks(column);
  // The column is filled before the surface takes the content, so the body enters the card's
  // layout complete.
  body_ = new Surface(std::nullopt, 24, content, this);
  layout()->addWidget(body_);
}

// Fills the column with the question and the answers and, when the model has its reasons open,
// with the reasons, the parts, the share box and Send. The column must already be set on a widget,
// since that widget becomes the parent of what is made here.
void PersonaFeedbackCard::ask(QVBoxLayout* column) {
  QWidget* on = column->parentWidget();
  column->addWidget(wrappedText(tr("Does this sound like you?"), Typography::display(19), Palette::ink(), on));
  column->addWidget(wrappedText(tr("Your answer won't change your persona. It helps Dravin get better at understanding you."),
                         Typography::sans(13), Palette::inkSoft(), on));
  auto* answers = new QWidget(on);
  answers->setMaximumWidth(460);
  auto* row = new QHBoxLayout(answers);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // Equal stretch shares the width out: at the full 460, three answers with two gaps of 8 get
  // about 148 each. The marked answer is the model's current choice, which need not have been sent
  // yet.
  for (PersonaChapter::Rating rating : allCases<PersonaChapter::Rating>()) {
    QPushButton* button = capsule(PersonaFeedbackModel::title(rating), model_.rating() == rating, false, answers);
    button->setObjectName(QStringLiteral("answer-") + raw(rating));
    // The rating is captured by value because the loop variable is gone by the time of the click.
    // choose may rebuild the card before it returns, so nothing here may touch the button
    // afterwards.
    connect(button, &QPushButton::clicked, this, [this, rating] { model_.choose(rating); });
    row->addWidget(button, 1);
  }
  column->addWidget(answers);
  // Without open reasons the card ends at the answers, and send_ stays null.
  if (!model_.reasonsOpen()) return;

  // Captures the column and its widget by reference, so it may only be used inside this function.
  // The 4 px on top add to the column's spacing of 14, which sets a heading 18 px below the block
  // before it.
  const auto heading = [&](const QString& text) {
    QLabel* label = wrappedText(text, Typography::sans(13.5, QFont::Bold), Palette::ink(), on);
    label->setContentsMargins(0, 4, 0, 0);
    column->addWidget(label);
  };
  heading(tr("What felt off?"));
  auto* reasons = new QWidget(on);
  auto* reasonFlow = new FlowLayout(8, reasons);
  for (PersonaChapter::Reason reason : allCases<PersonaChapter::Reason>()) {
    QPushButton* chip = capsule(PersonaFeedbackModel::label(reason), model_.hasReason(reason), true, reasons);
    chip->setObjectName(QStringLiteral("reason-") + raw(reason));
    connect(chip, &QPushButton::clicked, this, [this, reason] { model_.toggle(reason); });
    reasonFlow->addWidget(chip);
  }
  column->addWidget(reasons);
  heading(tr("Which part? (optional)"));
  auto* parts = new QWidget(on);
  auto* partFlow = new FlowLayout(8, parts);
  // Only parts the story has text for are offered, so the chips can differ from chapter to
  // chapter. The id is copied into the click handler and also names the chip; the label is only
  // for show.
  for (const QString& part : model_.offeredParts()) {
    QPushButton* chip = capsule(PersonaFeedbackModel::partLabel(part), model_.hasPart(part), true, parts);
    chip->setObjectName(QStringLiteral("part-") + part);
    connect(chip, &QPushButton::clicked, this, [this, part] { model_.togglePart(part); });
    partFlow->addWidget(chip);
  }
  column->addWidget(parts);

  auto* share = new QWidget(on);
  auto* shareRow = new QHBoxLayout(share);
  shareRow->setContentsMargins(0, 4, 0, 0);
  shareRow->setSpacing(8);
  auto* box = new QCheckBox(share);
  box->setObjectName(QStringLiteral("shareForReview"));
  // Set before toggled is connected. The other way round, restoring a ticked box would call
  // setShared, which emits changed and would start another rebuild in the middle of this one.
  box->setChecked(model_.shared());
  connect(box, &QCheckBox::toggled, this, [this](bool checked) { model_.setShared(checked); });
  shareRow->addWidget(box, 0, Qt::AlignTop);
  auto* lines = new QWidget(share);
  auto* l = new QVBoxLayout(lines);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  l->addWidget(wrappedText(tr("Let the Dravin team read this story"), Typography::sans(13.5, QFont::DemiBold), Palette::ink(), lines));
  l->addWidget(wrappedText(tr("Only this story and why Dravin thought so, to see what went wrong. Deleting your account deletes it."),
                    Typography::sans(12), Palette::inkMuted(), lines));
  shareRow->addWidget(lines, 1);
  column->addWidget(share);

  send_ = new PillButton(tr("Send"), PillButton::Kind::Primary, 36, on);
  send_->setObjectName(QStringLiteral("send"));
  send_->setEnabled(model_.canSend());
  // A disabled Send is also drawn at 35 % opacity. The effect never has to be taken off again:
  // once a reason is ticked, the rebuild makes a new button without it.
  if (!model_.canSend()) {
    auto* faded = new QGraphicsOpacityEffect(send_);
    faded->setOpacity(0.35);
    send_->setGraphicsEffect(faded);
  }
  connect(send_, &PillButton::clicked, this, [this] { model_.sendChosen(); });
  column->addWidget(send_, 0, Qt::AlignLeft);
}

// Needs a chapter, as it dereferences the model's optional unchecked; rebuild comes here only in
// the Thanked step, which the model reports only for a chapter with a rating.
void PersonaFeedbackCard::thanks(QVBoxLayout* column) {
  QWidget* on = column->parentWidget();
  const PersonaChapter& chapter = *model_.chapter();
  const bool right = chapter.rating == PersonaChapter::Rating::Right;
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* badge = new QWidget(on);
  badge->setFixedSize(28, 28);
  // A radius of 14 on a 28 px square makes a circle, and margins of 7 on each side leave exactly
  // the 14 px the mark is drawn at.
  badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(Palette::greenTint().name()));
  auto* badgeLayout = new QHBoxLayout(badge);
  badgeLayout->setContentsMargins(7, 7, 7, 7);
  auto* mark = new SymbolMark(right ? QStringLiteral("heart.fill") : QStringLiteral("checkmark.circle.fill"), 14,
                              Palette::forest(), badge);
  mark->setObjectName(right ? QStringLiteral("heart") : QStringLiteral("check"));
  badgeLayout->addWidget(mark);
  row->addWidget(badge, 0, Qt::AlignTop);
  auto* lines = new QWidget(on);
  auto* l = new QVBoxLayout(lines);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(3);
  QLabel* title = wrappedText(right ? tr("Glad it sounds like you.") : tr("Thanks for telling me."),
                       Typography::sans(14, QFont::Bold), Palette::ink(), lines);
  title->setObjectName(QStringLiteral("thanks"));
  l->addWidget(title);
  // The second line is left out for a Right answer. For the others it follows the chapter's own
  // sharedForReview, not the box as last ticked in the model.
  if (!right) {
    l->addWidget(wrappedText(chapter.sharedForReview ? tr("The Dravin team may read this story to fix what went wrong.")
                                              : tr("It helps Dravin get better at understanding you."),
                      Typography::sans(12.5), Palette::inkSoft(), lines));
  }
  row->addWidget(lines, 1);
  auto* change = new QPushButton(tr("Change answer"), on);
  change->setObjectName(QStringLiteral("changeAnswer"));
  change->setFlat(true);
  change->setCursor(Qt::PointingHandCursor);
  change->setFont(Typography::sans(12.5, QFont::DemiBold));
  change->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }").arg(Palette::forest().name()));
  // Brings the card back to the question with the kept answer filled in; the chapter keeps its
  // rating until a new one is sent.
  connect(change, &QPushButton::clicked, this, [this] { model_.changeAnswer(); });
  row->addWidget(change, 0, Qt::AlignTop);
  column->addLayout(row);
}

}  // namespace dravin
