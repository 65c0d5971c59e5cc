/*
 * Chooses the card for one practice item, builds it as the frame's body and links its result to
 * the run. cardOf maps the item's kind to a card, and the constructor switches on that. The recall
 * card knows only a callback, which the frame fills in with the call to the session; the other
 * cards are handed the session itself. UnavailableCard stands in for the kinds without a card of
 * their own, postponing the item and skipping it.
 */
#include "app/review/ReviewCardFrame.h"

#include <QVBoxLayout>

#include "app/review/BuildCard.h"
#include "app/review/CardKeys.h"
#include "app/review/CardPieces.h"
#include "app/review/RecallCard.h"
#include "app/review/ReflectCards.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Typography.h"
#include "core/notebook/Word.h"
#include "core/practice/ReviewSession.h"
#include "core/review/ReviewRules.h"

namespace dravin {

// All the kinds handled are listed and there is no default, so a compiler can warn when a new kind
// has no case; the last return covers a value outside the enum.
ReviewCardFrame::Card ReviewCardFrame::cardOf(ReviewItem::Kind kind) {
  switch (kind) {
    case ReviewItem::Kind::Word:
    case ReviewItem::Kind::Expression: return Card::Recall;
    case ReviewItem::Kind::Translate: return Card::Build;
    case ReviewItem::Kind::Agree: return Card::Agree;
    case ReviewItem::Kind::Applied: return Card::Applied;
    case ReviewItem::Kind::ExplainIdea:
    case ReviewItem::Kind::MainLesson:
    case ReviewItem::Kind::Listen:
    case ReviewItem::Kind::SpeakIdea:
    case ReviewItem::Kind::SpeakLesson: return Card::Unavailable;
  }
  return Card::Unavailable;
}

// Finer than cardOf: kinds that share the unavailable card keep their own family, so a Listen item
// still opens with "Listen".
QString ReviewCardFrame::familyName(ReviewItem::Kind kind) {
  switch (kind) {
    case ReviewItem::Kind::Word:
    case ReviewItem::Kind::Expression: return QStringLiteral("Recall");
    case ReviewItem::Kind::Translate: return QStringLiteral("Translate");
    case ReviewItem::Kind::Agree:
    case ReviewItem::Kind::Applied: return QStringLiteral("Reflect");
    case ReviewItem::Kind::ExplainIdea:
    case ReviewItem::Kind::MainLesson: return QStringLiteral("Write");
    case ReviewItem::Kind::Listen: return QStringLiteral("Listen");
    case ReviewItem::Kind::SpeakIdea:
    case ReviewItem::Kind::SpeakLesson: return QStringLiteral("Speak");
  }
  return {};
}

QString ReviewCardFrame::recallPrompt(const QString& lemma) {
  return QStringLiteral("What does “") + lemma + QStringLiteral("” mean?");
}

// card_ is read from item_, not from the argument, which has been moved from by then; this relies
// on item_ being declared before card_.
ReviewCardFrame::ReviewCardFrame(ReviewItem item, ReviewSession& session, CardParts& parts, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), card_(cardOf(item_.kind())) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  switch (card_) {
    case Card::Recall: {
      const bool expression = item_.kind() == ReviewItem::Kind::Expression;
      // An expression gets a fixed question and the gapped sentence carries the content; a word is
      // asked by its lemma and has no cloze.
      const QString prompt =
          expression ? QStringLiteral("Which expression fits?") : recallPrompt(item_.wordRecord()->lemma);
      const std::optional<QString> cloze = expression ? std::optional<QString>(item_.cloze()) : std::nullopt;
      // The answer reaches the run only at Next, the learner's own pace.
      body_ = new RecallCard(
          item_.wordRecord(), prompt, cloze, item_.choices(),
          [this, &session](bool correct) { session.next(item_, correct ? Outcome::correct : Outcome::wrong); }, parts,
          this);
      break;
    }
    case Card::Build: body_ = new BuildCard(item_, session, parts, this); break;
    case Card::Agree: body_ = new AgreeCard(item_, session, parts, this); break;
    case Card::Applied: body_ = new AppliedCard(item_, session, parts, this); break;
    case Card::Unavailable: body_ = new UnavailableCard(item_, session, parts, this); break;
  }
  // body_ has no initial value, so a new Card value needs a case above that sets it before this
  // line.
  column->addWidget(body_);
}

UnavailableCard::UnavailableCard(const ReviewItem& item, ReviewSession& session, CardParts& parts, QWidget* parent)
    : QWidget(parent), item_(item), session_(session), parts_(parts) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  column->addWidget(new FamilyTag(ReviewCardFrame::familyName(item_.kind()), this));
  column->addWidget(CardLook::question(QStringLiteral("Not on this computer yet"), this));
  column->addWidget(plainLabel(QStringLiteral("This kind of practice isn't available here yet. It waits until tomorrow."),
                               Typography::sans(15), Palette::inkSoft(), this));
  auto* next = CardLook::keyedButton(QStringLiteral("Next"), QStringLiteral("⏎"), 40, this);
  connect(next, &QAbstractButton::clicked, this, [this] { skip(); });
  column->addWidget(next, 0, Qt::AlignLeft);
  column->addStretch();
  auto* keys = new CardKeys(this);
  keys->bind(CardKeys::Key::Return, [this] {
    skip();
    return true;
  });
}

void UnavailableCard::skip() {
  // The button and Return both lead here, and the flag keeps the track from being postponed twice.
  if (done_) return;
  done_ = true;
  // As a skipped item does: its track waits for tomorrow.
  parts_.rules.postpone(item_.id(), parts_.now());
  // Comes after the postponing because this call saves the store, the moved track included.
  session_.next(item_, Outcome::skipped);
}

}  // namespace dravin
