/*
 * Asks one multiple-choice question and carries the learner's answer to the grade and then to the
 * run. The constructor builds all the parts at once and hides the feedback and the Next button;
 * pick grades and saves the word, marks the options and reveals both; next then passes the result
 * to onNext_. picked_ and reported_ hold the card's place in this sequence, so each step takes
 * effect once, whether it comes from a click or a key.
 */
#include "app/review/RecallCard.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/review/AnswerSound.h"
#include "app/review/CardKeys.h"
#include "app/review/CardPieces.h"
#include "app/review/ReviewCardFrame.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Typography.h"
#include "core/notebook/Word.h"
#include "core/review/PracticeText.h"
#include "core/review/ReviewRules.h"
#include "platform/store/Context.h"

namespace dravin {

RecallCard::RecallCard(store::Ref<Word> word, const QString& prompt, std::optional<QString> cloze, Choices choices,
                       std::function<void(bool)> onNext, CardParts& parts, QWidget* parent)
    : QWidget(parent),
      word_(std::move(word)),
      choices_(std::move(choices)),
      onNext_(std::move(onNext)),
      parts_(parts),
      keys_(new CardKeys(this)) {
  // Answer time counts from the building of the card, so any wait before it is seen is part of it.
  shown_.start();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);
  column->addWidget(new FamilyTag(QStringLiteral("Recall"), this));
  column->addWidget(CardLook::question(prompt, this));
  if (cloze) {
    cloze_ = plainLabel(*cloze, Typography::sans(19), Palette::ink(), this);
    column->addWidget(cloze_);
  }
  auto* list = new QVBoxLayout;
  list->setSpacing(10);
  for (int i = 0; i < choices_.options.size(); ++i) {
    auto* row = new OptionRow(QString::number(i + 1), choices_.options.at(i), this);
    connect(row, &QAbstractButton::clicked, this, [this, i] { pick(i); });
    list->addWidget(row);
    options_.push_back(row);
    // An option whose number has no key gets no binding and can still be clicked.
    if (const auto key = CardKeys::digit(i + 1)) {
      keys_->bind(*key, [this, i] {
        pick(i);
        return true;
      });
    }
  }
  column->addLayout(list);

  feedback_ = new RoundBox(Palette::amberPaper(), std::nullopt, 14, 6, this);
  feedback_->column()->addWidget(plainLabel(word_->lemma, Typography::sans(15, QFont::DemiBold), Palette::ink(), feedback_));
  if (const QString meaning = practiceDetail(*word_); !meaning.isEmpty()) {
    feedback_->column()->addWidget(plainLabel(meaning, Typography::sans(14), Palette::inkSoft(), feedback_));
  }
  if (const QString sentence = practiceSentence(*word_); !sentence.isEmpty()) {
    feedback_->column()->addWidget(plainLabel(sentence, Typography::sans(15), Palette::body(), feedback_));
  }
  feedback_->hide();
  column->addWidget(feedback_);

  next_ = CardLook::keyedButton(QStringLiteral("Next"), QStringLiteral("⏎"), 40, this);
  next_->hide();
  connect(next_, &QAbstractButton::clicked, this, [this] { next(); });
  column->addWidget(next_, 0, Qt::AlignLeft);
  column->addStretch();
  keys_->bind(CardKeys::Key::Return, [this] { return next(); });
}

void RecallCard::pick(int index) {
  // Later picks stop here, so the word is graded once; an index outside the options is ignored
  // too.
  if (picked_ || index < 0 || size_t(index) >= options_.size()) return;
  picked_ = index;
  const bool correct = index == choices_.answer;
  parts_.sound.play(correct);
  // Milliseconds to seconds: 4500 becomes 4.5.
  const double seconds = double(shown_.elapsed()) / 1000.0;
  const QDateTime now = parts_.now();
  word_.edit([&](Word& word) { parts_.rules.grade(word, correct, seconds, now); });
  // Kept at once: a learner who leaves on the feedback keeps the grade.
  parts_.context.save();
  // With answer 0 and pick 2, row 0 is marked right and row 2 wrong while the rest stay plain; a
  // correct pick marks one row.
  for (size_t i = 0; i < options_.size(); ++i) {
    OptionRow* row = options_[i];
    row->setEnabled(false);
    row->setCursor(Qt::ArrowCursor);
    if (int(i) == choices_.answer) {
      row->setMark(OptionRow::Mark::Right);
    } else if (int(i) == index) {
      row->setMark(OptionRow::Mark::Wrong);
    }
  }
  feedback_->show();
  next_->show();
}

bool RecallCard::next() {
  // The result tells the Return binding whether the press did anything.
  if (!picked_ || reported_) return false;
  // Set before the call, in case onNext_ leads back here.
  reported_ = true;
  onNext_(*picked_ == choices_.answer);
  return true;
}

}  // namespace dravin
