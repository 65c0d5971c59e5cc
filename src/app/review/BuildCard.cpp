/*
 * Runs a practice card on which a translated sentence is rebuilt from word tiles. The card stores
 * only facts (the gloss, the bank, the picked tiles, the verdict, a failure); state() derives the
 * situation from them and showState() redraws everything to match, so each change ends with a call
 * to it. Control goes from prepare(), which fetches the translation, through picking and undoing
 * to check(), which freezes the answer, and then to next(), which reports to the session once. A
 * failed preparation goes straight to next().
 */
#include "app/review/BuildCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <QCoroTask>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "app/review/AnswerSound.h"
#include "app/review/CardKeys.h"
#include "app/review/CardPieces.h"
#include "app/review/ReviewCardFrame.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Typography.h"
#include "core/notebook/ReflectionGrasp.h"
#include "core/practice/ReviewSession.h"
#include "core/reading/ReadingService.h"
#include "core/review/ReviewRules.h"

namespace dravin {

namespace {
constexpr qreal kTileRadius = 9;
constexpr int kTileHeight = 34;
constexpr int kTilePadding = 12;
constexpr int kTileGap = 8;
}  // namespace

WordTile::WordTile(WordBank::Tile tile, QWidget* parent) : QAbstractButton(parent), tile_(std::move(tile)) {
  setText(tile_.text);
  setFont(Typography::sans(15, QFont::Medium));
  setCursor(Qt::PointingHandCursor);
  // A click on a tile leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(tile_.text);
}

// An empty slot keeps the tile's size, since sizeHint() ignores the flag, so the rest of the bank
// stays in place when a word moves to the answer. Passing false enables the tile again, which
// matters to the order in fillAnswerLine().
void WordTile::setEmptySlot(bool empty) {
  empty_ = empty;
  setEnabled(!empty);
  setAccessibleName(empty ? QString() : tile_.text);
  update();
}

QSize WordTile::sizeHint() const {
  return QSize(QFontMetrics(font()).horizontalAdvance(tile_.text) + 2 * kTilePadding, kTileHeight);
}

void WordTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Insets by half the 1.5 pen so that the outline isn't clipped. The empty slot has no outline
  // and fills the whole rectangle.
  const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  if (empty_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::fill());
    painter.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    return;
  }
  painter.setPen(QPen(Palette::field(), 1.5));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(box, kTileRadius, kTileRadius);
  painter.setPen(Palette::ink());
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, tile_.text);
}

// Turns a language code into the question, so "de" gives "Write this in German"; a code without a
// name is shown as it is.
QString BuildCard::title(const QString& language) {
  icu::UnicodeString name;
  icu::Locale(language.toUtf8().constData()).getDisplayLanguage(icu::Locale::getEnglish(), name);
  // Both string types hold UTF-16, so the units are copied directly. The length is passed because
  // ICU's buffer need not end in a null.
  QString english = QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length());
  // ICU gives the code back for a language it has no name for.
  if (english.isEmpty() || english.compare(language, Qt::CaseInsensitive) == 0) english = language;
  return QStringLiteral("Write this in ") + english;
}

BuildCard::BuildCard(ReviewItem item, ReviewSession& session, CardParts& parts, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), session_(session), parts_(parts), keys_(new CardKeys(this)) {
  // Read from item_, because the parameter of the constructor has been moved from by now.
  const BuildSentence& build = item_.sentence();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(18);
  column->addWidget(new FamilyTag(QStringLiteral("Translate"), this));
  column->addWidget(CardLook::question(title(build.language), this));

  preparing_ = new QWidget(this);
  auto* preparingRow = new QHBoxLayout(preparing_);
  preparingRow->setContentsMargins(0, 0, 0, 0);
  preparingRow->setSpacing(8);
  auto* spinner = new QProgressBar(preparing_);
  // An empty range makes the bar a busy indicator without a percentage.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(48, 6);
  preparingRow->addWidget(spinner);
  preparingRow->addWidget(plainLabel(QStringLiteral("Preparing the sentence..."), Typography::sans(14),
                                     Palette::inkSoft(), preparing_));
  preparingRow->addStretch();
  column->addWidget(preparing_);

  failedBlock_ = new QWidget(this);
  auto* failedColumn = new QVBoxLayout(failedBlock_);
  failedColumn->setContentsMargins(0, 0, 0, 0);
  failedColumn->setSpacing(18);
  failedColumn->addWidget(plainLabel(QStringLiteral("Couldn't prepare this sentence right now."), Typography::sans(14),
                                     Palette::inkSoft(), failedBlock_));
  auto* failedNext = CardLook::keyedButton(QStringLiteral("Next"), QStringLiteral("⏎"), 40, failedBlock_);
  connect(failedNext, &QAbstractButton::clicked, this, [this] { next(); });
  failedColumn->addWidget(failedNext, 0, Qt::AlignLeft);
  column->addWidget(failedBlock_);

  ready_ = new QWidget(this);
  auto* readyColumn = new QVBoxLayout(ready_);
  readyColumn->setContentsMargins(0, 0, 0, 0);
  readyColumn->setSpacing(18);
  auto* glossBox = new RoundBox(Palette::amberPaper(), std::nullopt, 14, 6, ready_);
  originLabel_ = plainLabel(build.origin.toUpper(), Typography::sans(11, QFont::DemiBold, 0.5), Palette::inkMuted(), glossBox);
  originLabel_->setWordWrap(false);
  glossLabel_ = plainLabel(QString(), Typography::sans(18), Palette::body(), glossBox);
  glossBox->column()->addWidget(originLabel_);
  glossBox->column()->addWidget(glossLabel_);
  readyColumn->addWidget(glossBox);

  answerBox_ = new RoundBox(Qt::white, Palette::field(), 12, 0, ready_);
  auto* answerArea = new QWidget(answerBox_);
  // Keeps the box open as a visible target while no tile is picked.
  answerArea->setMinimumHeight(84);
  answerLine_ = new FlowLayout(kTileGap, answerArea);
  answerLine_->setContentsMargins(0, 0, 0, 0);
  answerBox_->column()->addWidget(answerArea);
  readyColumn->addWidget(answerBox_);

  bankArea_ = new QWidget(ready_);
  bankFlow_ = new FlowLayout(kTileGap, bankArea_);
  bankFlow_->setContentsMargins(0, 0, 0, 0);
  readyColumn->addWidget(bankArea_);

  unchecked_ = new QWidget(ready_);
  auto* buttons = new QHBoxLayout(unchecked_);
  buttons->setContentsMargins(0, 0, 0, 0);
  undo_ = new PillButton(QStringLiteral("Undo"), PillButton::Kind::Secondary, 36, unchecked_);
  undo_->setFocusPolicy(Qt::NoFocus);
  check_ = CardLook::keyedButton(QStringLiteral("Check"), QStringLiteral("⏎"), 36, unchecked_);
  buttons->addWidget(undo_);
  buttons->addStretch();
  buttons->addWidget(check_);
  connect(undo_, &QAbstractButton::clicked, this, [this] { undo(); });
  connect(check_, &QAbstractButton::clicked, this, [this] { check(); });
  readyColumn->addWidget(unchecked_);

  verdict_ = new RoundBox(Palette::greenTint(), std::nullopt, 14, 6, ready_);
  verdictTitle_ = plainLabel(QString(), Typography::sans(15, QFont::Bold), Palette::green(), verdict_);
  auto* sentence = plainLabel(build.sentence, Typography::sans(15), Palette::body(), verdict_);
  sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
  verdict_->column()->addWidget(verdictTitle_);
  verdict_->column()->addWidget(sentence);
  readyColumn->addWidget(verdict_);
  next_ = CardLook::keyedButton(QStringLiteral("Next"), QStringLiteral("⏎"), 40, ready_);
  connect(next_, &QAbstractButton::clicked, this, [this] { next(); });
  readyColumn->addWidget(next_, 0, Qt::AlignLeft);
  column->addWidget(ready_);
  column->addStretch();

  // Each handler returns whether it did something: undo() gives false when there is nothing to
  // take back.
  keys_->bind(CardKeys::Key::Backspace, [this] { return undo(); });
  // Return does what the visible button would do: Check while the answer is open, Next after a
  // verdict or a failure, and nothing while preparing.
  keys_->bind(CardKeys::Key::Return, [this] {
    switch (state()) {
      case State::Ready: return check();
      case State::Checked:
      case State::Failed: return next();
      case State::Preparing: return false;
    }
    return false;
  });
  // Runs before prepare(), so the blocks that don't apply yet are hidden during the wait.
  showState();
  prepare();
}

BuildCard::State BuildCard::state() const {
  // Asks whether a verdict exists, not what it says: a wrong answer is Checked too.
  if (gloss_ && bank_) return correct_ ? State::Checked : State::Ready;
  return failed_ ? State::Failed : State::Preparing;
}

QCoro::Task<void> BuildCard::prepare() {
  if (gloss_ || failed_) co_return;  // prepared once, however often it shows
  // A copy in the coroutine's own frame, so the sentence and language passed to the call stay
  // valid even if the card is deleted during the wait.
  const BuildSentence build = item_.sentence();
  QPointer self(this);
  ReadingService& reading = parts_.reading;
  const auto reply = co_await reading.build(build.sentence, build.language, parts_.meaningCode());
  // The card may have been deleted while the call ran, so no member may be touched before this
  // check.
  if (!self) co_return;
  // The server's translation, else the one known with the sentence; a
  // failed call is not shown.
  std::optional<QString> candidate;
  // A translation of nothing but spaces becomes empty here and so falls back to the known gloss,
  // just like a failed call.
  if (reply.ok()) candidate = reply.value().translation.trimmed();
  if (!candidate || candidate->isEmpty()) candidate = build.knownGloss;
  std::optional<WordBank> bank;
  // The bank holds the sentence's own words only: the server's distractors are left out.
  if (candidate && !candidate->trimmed().isEmpty()) bank = WordBank::make(build.sentence, {});
  // Reached when neither source gave a translation or when no bank could be made from the
  // sentence; either way the card offers only Next.
  if (!bank) {
    failed_ = true;
  } else {
    // The gloss and the bank are set together, as state() needs both to leave Preparing.
    gloss_ = *candidate;
    bank_ = std::move(bank);
    glossLabel_->setText(*gloss_);
    for (const WordBank::Tile& tile : bank_->tiles) {
      auto* button = new WordTile(tile, bankArea_);
      connect(button, &QAbstractButton::clicked, this, [this, tile] { pickTile(tile); });
      bankFlow_->addWidget(button);
      bankTiles_.push_back(button);
    }
  }
  showState();
  emit prepared();
}

// Makes the answer line anew from picked_, in picking order, then brings the bank in line with it.
void BuildCard::fillAnswerLine() {
  while (QLayoutItem* item = answerLine_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();  // gone from the line at once, deleted once its click returns
      w->deleteLater();
    }
    // Deleting the layout item doesn't delete its widget, which is why the two are handled
    // separately.
    delete item;
  }
  const bool frozen = correct_.has_value();
  for (const WordBank::Tile& tile : picked_) {
    auto* button = new WordTile(tile, answerLine_->parentWidget());
    button->setEnabled(!frozen);
    connect(button, &QAbstractButton::clicked, this, [this, tile] { unpickTile(tile); });
    answerLine_->addWidget(button);
  }
  for (WordTile* bankTile : bankTiles_) {
    const bool inLine = std::find(picked_.begin(), picked_.end(), bankTile->tile()) != picked_.end();
    bankTile->setEmptySlot(inLine);
    // Has to follow setEmptySlot(), which would enable the unused tiles again after the check.
    if (frozen) bankTile->setEnabled(false);
  }
}

// Can be called at any time and any number of times, as it reads the stored facts and changes none
// of them.
void BuildCard::showState() {
  const State now = state();
  preparing_->setVisible(now == State::Preparing);
  failedBlock_->setVisible(now == State::Failed);
  ready_->setVisible(now == State::Ready || now == State::Checked);
  unchecked_->setVisible(now == State::Ready);
  verdict_->setVisible(now == State::Checked);
  next_->setVisible(now == State::Checked);
  undo_->setEnabled(!picked_.empty());
  check_->setEnabled(!picked_.empty());
  if (correct_) {
    verdictTitle_->setText(*correct_ ? QStringLiteral("Nice!") : QStringLiteral("Correct answer:"));
    setTextColour(verdictTitle_, *correct_ ? Palette::green() : Palette::red());
    verdict_->setFill(*correct_ ? Palette::greenTint() : CardLook::wrongTint());
  }
  if (bank_) fillAnswerLine();
}

void BuildCard::pickTile(const WordBank::Tile& tile) {
  if (state() != State::Ready) return;
  if (std::find(picked_.begin(), picked_.end(), tile) != picked_.end()) return;
  // The order of the clicks is the order of the answer.
  picked_.push_back(tile);
  showState();
}

// Takes a word out of any position: with A, B, C picked, removing B leaves A, C. The argument
// lives in the clicked button's handler, so that button must survive this call, which the delayed
// deletion in fillAnswerLine() ensures.
void BuildCard::unpickTile(const WordBank::Tile& tile) {
  if (state() != State::Ready) return;
  std::erase(picked_, tile);
  showState();
}

bool BuildCard::undo() {
  if (state() != State::Ready || picked_.empty()) return false;
  picked_.pop_back();
  showState();
  return true;
}

bool BuildCard::check() {
  if (state() != State::Ready || picked_.empty()) return false;
  // Storing the verdict ends the Ready state, so later picks, undos and checks are refused and the
  // answer is judged once.
  correct_ = bank_->isCorrect(picked_);
  parts_.sound.play(*correct_);
  showState();
  return true;
}

bool BuildCard::next() {
  const State now = state();
  if (reported_ || (now != State::Checked && now != State::Failed)) return false;
  // Set before the session is told, so a second click or key press can't report the same card
  // twice.
  reported_ = true;
  if (now == State::Failed) {
    // Nothing was checked: the sentence's track stays as it was.
    session_.next(item_, Outcome::unchecked);
    return true;
  }
  // A checked sentence moves its track before the session goes on: a correct one as Clear, a wrong
  // one as Missed.
  parts_.rules.move(item_.id(), *correct_ ? Reflection::Grasp::Clear : Reflection::Grasp::Missed, parts_.now());
  session_.next(item_, *correct_ ? Outcome::correct : Outcome::wrong);
  return true;
}

}  // namespace dravin
