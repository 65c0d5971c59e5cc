/*
 * Shows the learner a saved idea or an earlier reflection and stores the reply. Both cards follow
 * one path: a click or a key reaches save or answer, a flag makes later calls do nothing, the
 * stored objects are changed, and session_.next moves the run on. That call comes last because it
 * also saves the store, so a change made after it would miss that save. Both cards hold references
 * to the session and the parts, which must outlive them.
 */
#include "app/review/ReflectCards.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/review/CardKeys.h"
#include "app/review/CardPieces.h"
#include "app/review/ReviewCardFrame.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Typography.h"
#include "core/notebook/Capture.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/practice/ReviewSession.h"
#include "core/review/ReviewRules.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

QVBoxLayout* cardColumn(QWidget* card) {
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  return column;
}

QString quoted(const QString& text) { return QStringLiteral("“") + text + QStringLiteral("”"); }

}  // namespace

AgreeCard::AgreeCard(ReviewItem item, ReviewSession& session, CardParts& parts, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), session_(session), parts_(parts), keys_(new CardKeys(this)) {
  auto* column = cardColumn(this);
  column->addWidget(new FamilyTag(QStringLiteral("Reflect"), this));
  column->addWidget(CardLook::question(kQuestion, this));
  auto* idea = new RoundBox(Palette::amberPaper(), std::nullopt, 14, 0, this);
  // The item must carry a word record here; its lemma holds the idea's text.
  idea->column()->addWidget(plainLabel(quoted(item_.wordRecord()->lemma), Typography::sans(17), Palette::ink(), idea));
  column->addWidget(idea);

  auto* field = new RoundBox(Qt::white, Palette::field(), 10, 0, this);
  answer_ = new QTextEdit(field);
  answer_->setAcceptRichText(false);
  answer_->setFont(Typography::sans(15));
  // Frame, viewport fill and background are cleared so that the RoundBox behind shows as the
  // field.
  answer_->setFrameShape(QFrame::NoFrame);
  answer_->viewport()->setAutoFillBackground(false);
  answer_->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
  answer_->setAccessibleName(kQuestion);
  field->column()->addWidget(answer_);
  field->setFixedHeight(130);
  column->addWidget(field);

  auto* row = new QHBoxLayout;
  row->addStretch();
  save_ = CardLook::keyedButton(QStringLiteral("Save"), QStringLiteral("Ctrl+⏎"), 36, this);
  save_->setEnabled(false);
  row->addWidget(save_);
  column->addLayout(row);
  column->addStretch();

  // Asked again on each edit, so Save is disabled once more when the text is deleted back to
  // blank.
  connect(answer_, &QTextEdit::textChanged, this, [this] { save_->setEnabled(canSave()); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  keys_->bind(CardKeys::Key::CtrlReturn, [this] { return save(); });
}

// Trimming serves only this test: spaces and line breaks alone count as blank.
bool AgreeCard::canSave() const { return !saved_ && !answer_->toPlainText().trimmed().isEmpty(); }

bool AgreeCard::save() {
  if (!canSave()) return false;
  // From here canSave is false, so a second click or Ctrl+Return cannot insert a second
  // reflection.
  saved_ = true;
  const store::Ref<Word>& word = item_.wordRecord();
  const auto captures = word->capturesNewestFirst();
  // The new reflection is tied to the reading of the newest capture, or to none when the word has
  // no captures.
  const std::optional<QUuid> readingID = captures.empty() ? std::nullopt : captures.front()->readingID;
  // The answer exactly as typed: its spaces and lines are the learner's.
  parts_.context.insert(std::make_shared<StoredReflection>(kQuestion, answer_->toPlainText(), std::nullopt,
                                                           word->lemma, readingID));
  const QDateTime now = parts_.now();
  // An item without a track still goes on; only the step up is left out.
  if (const auto track = parts_.rules.track(item_.id(), now)) track.edit()->advance(1, now);
  session_.next(item_, Outcome::written);  // saves the store
  return true;
}

// Buttons and digit keys follow the order of this table, so moving a row changes which digit gives
// which answer. The keys are the fixed Outcome texts the run is told; the titles are only for
// show.
const std::vector<AppliedCard::Answer>& AppliedCard::answers() {
  static const std::vector<Answer> table{
      {Outcome::yes, QStringLiteral("Yes")},
      {Outcome::notYet, QStringLiteral("Not yet")},
      {Outcome::na, QStringLiteral("Doesn't apply")},
  };
  return table;
}

AppliedCard::AppliedCard(ReviewItem item, ReviewSession& session, CardParts& parts, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), session_(session), parts_(parts), keys_(new CardKeys(this)) {
  auto* column = cardColumn(this);
  column->addWidget(new FamilyTag(QStringLiteral("Reflect"), this));
  column->addWidget(CardLook::question(QStringLiteral("Have you applied this yet?"), this));
  // The item must carry a reflection. An absent or empty takeaway and an empty subject leave their
  // lines out, while the learner's own answer is shown in either case.
  const StoredReflection& note = *item_.reflection();
  auto* box = new RoundBox(Palette::amberPaper(), std::nullopt, 14, 8, this);
  if (note.takeaway && !note.takeaway->isEmpty()) {
    box->column()->addWidget(plainLabel(*note.takeaway, Typography::sans(17), Palette::ink(), box));
  }
  box->column()->addWidget(
      plainLabel(QStringLiteral("You wrote: ") + quoted(note.answer), Typography::sans(13), Palette::inkSoft(), box));
  if (!note.subject.isEmpty()) {
    box->column()->addWidget(plainLabel(note.subject, Typography::sans(12), Palette::inkMuted(), box));
  }
  column->addWidget(box);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  for (size_t i = 0; i < answers().size(); ++i) {
    const Answer& a = answers()[i];
    auto* button = new PillButton(a.title, PillButton::Kind::Outline, 38, this);
    button->setTrailing(new KeyHint(QString::number(i + 1), false));
    // Neither a click nor Tab moves the focus to these buttons; the digit keys bound below serve
    // the keyboard.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QAbstractButton::clicked, this, [this, key = a.key] { answer(key); });
    row->addWidget(button);
    buttons_.push_back(button);
    // The digit is used without a test, so each row of the table needs a digit key; the three rows
    // take 1 to 3.
    keys_->bind(*CardKeys::digit(int(i) + 1), [this, key = a.key] {
      answer(key);
      return true;
    });
  }
  row->addStretch();
  column->addLayout(row);
  column->addStretch();
}

void AppliedCard::answer(const QString& key) {
  // The first answer stands; a second click or key press must not apply the rules to the note
  // again.
  if (answered_) return;
  answered_ = true;
  const QDateTime now = parts_.now();
  item_.reflection().edit([&](StoredReflection& note) { parts_.rules.applied(note, key, now); });
  session_.next(item_, key);  // saves the store
}

}  // namespace dravin
