/*
 * Draws saved items and holds the small widgets they are built from. A SavedEntry picks by kind: a
 * word goes to a WordEntry, a sentence to plain labels. A WordEntry builds its labels empty, then
 * `refresh` fills them from the word and runs again when the store reports a change to words. It
 * also shows or hides the Spinner, whose show and hide events start and stop its timer.
 */
#include "app/card/WordEntry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "app/widgets/Motion.h"
#include "app/widgets/Palette.h"
#include "app/widgets/Typography.h"
#include "core/card/CardTexts.h"
#include "core/notebook/Capture.h"
#include "core/notebook/Saved.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebookstore/Store.h"
#include "core/notebook/Word.h"

namespace dravin {

namespace {

// Extra space between lines, in logical pixels.
constexpr qreal kLineSpacing = 3;

// Turns the extra pixels into a percentage, 8 points for each: 3 gives 100 + 3 * 8 = 124%. The
// html is put in last, so a `%1` in the learner's sentence is not taken for a placeholder.
QString spaced(const QString& html, qreal extra) {
  return QStringLiteral("<div style=\"line-height: %1%;\">%2</div>").arg(qRound(100 + extra * 8)).arg(html);
}

}  // namespace

RoundedGround::RoundedGround(QColor fill, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), radius_(radius) {}

void RoundedGround::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  // Worked out at each paint, so a capsule keeps its round ends when the height changes.
  const qreal radius = radius_ < 0 ? height() / 2.0 : radius_;
  p.drawRoundedRect(QRectF(rect()), radius, radius);
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Without this QLabel would guess the format, and a text that looks like markup would not be
  // shown as typed.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  setTextColour(label, colour);
  return label;
}

Spinner::Spinner(qreal size, QWidget* parent) : QWidget(parent), size_(size) { setFixedSize(sizeHint()); }

QSize Spinner::sizeHint() const { return QSize(qCeil(size_), qCeil(size_)); }

void Spinner::showEvent(QShowEvent*) {
  // A repeated show event starts no second timer; where motion is off the spinner stays a still
  // drawing.
  if (timer_ == 0 && Motion::animates()) timer_ = startTimer(80);
}

void Spinner::hideEvent(QHideEvent*) {
  if (timer_ != 0) killTimer(timer_);
  // Zero marks the timer as stopped, so the next show starts a new one.
  timer_ = 0;
}

void Spinner::timerEvent(QTimerEvent*) {
  // Eight steps of 80 ms make one turn in about 640 ms.
  step_ = (step_ + 1) % 8;
  update();
}

void Spinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(size_ / 2, size_ / 2);
  for (int i = 0; i < 8; ++i) {
    QColor c = Palette::inkSoft();
    // The stroke at `step_` is the faintest and the one before it opaque. At step 0, stroke 0 has
    // 0.2 and stroke 7 has 0.2 + 0.8 * 7 / 7 = 1; at step 1, stroke 0 is the opaque one, so the
    // bright end has moved on by 45 degrees.
    c.setAlphaF(static_cast<float>(0.2 + 0.8 * ((i + 8 - step_) % 8) / 7.0));
    p.setPen(QPen(c, size_ / 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -size_ * 0.22), QPointF(0, -size_ * 0.44));
    p.rotate(45);
  }
}

WordEntry::Sizes WordEntry::sizes(bool compact, bool multiWord) {
  if (compact) return {multiWord ? 24.0 : 28.0, 14, 15, 15};
  return {multiWord ? 32.0 : 40.0, 16, 18, 17};
}

WordEntry::WordEntry(store::Ref<Word> word, bool compact, Store& store, QWidget* parent)
    : QWidget(parent), word_(std::move(word)), compact_(compact) {
  // Reads `word_`, since the parameter `word` was moved from above.
  const Sizes size = sizes(compact_, word_->isMultiWord());
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  auto* title = new QHBoxLayout;
  title->setSpacing(10);
  lemma_ = plainLabel(QString(), Typography::display(size.lemma), Palette::ink(), this);
  meta_ = plainLabel(QString(), Typography::sans(size.meta), Palette::inkMuted(), this);
  meta_->setWordWrap(false);
  title->addWidget(lemma_, 0, Qt::AlignBaseline);
  title->addWidget(meta_, 0, Qt::AlignBaseline);
  title->addStretch(1);
  column->addLayout(title);

  auto* meaningRow = new QHBoxLayout;
  meaningRow->setSpacing(6);
  spinner_ = new Spinner(14, this);
  meaning_ = plainLabel(QString(), Typography::sans(size.meaning), Palette::ink(), this);
  meaningRow->addWidget(spinner_, 0, Qt::AlignVCenter);
  meaningRow->addWidget(meaning_, 1);
  column->addLayout(meaningRow);

  auto* exampleColumn = new QVBoxLayout;
  exampleColumn->setSpacing(6);
  exampleBox_ = new QWidget(this);
  exampleBox_->setLayout(exampleColumn);
  exampleColumn->setContentsMargins(0, 0, 0, 0);
  exampleColumn->addWidget(plainLabel(QStringLiteral("Your sentence, kept as the example"), Typography::sans(12),
                                      Palette::inkMuted(), exampleBox_));
  auto* paper = new RoundedGround(Palette::amberPaper(), 10, exampleBox_);
  auto* paperLayout = new QVBoxLayout(paper);
  paperLayout->setContentsMargins(12, 10, 12, 10);
  example_ = new QLabel(paper);
  // Rich text only for the one bold range; every piece is escaped.
  example_->setTextFormat(Qt::RichText);
  example_->setFont(Typography::sans(size.example));
  example_->setWordWrap(true);
  setTextColour(example_, Palette::body());
  paperLayout->addWidget(example_);
  exampleColumn->addWidget(paper);
  column->addWidget(exampleBox_);

  refresh();
  // The signal names only types, so a change to any word refreshes this entry. With `this` as
  // context the connection ends with the widget.
  connect(&store, &Store::changed, this, [this](const QStringList& types) {
    if (types.contains(QLatin1String(Word::kEntityName))) refresh();
  });
}

void WordEntry::refresh() {
  // A deleted word is not read again; the labels keep what they last showed.
  if (word_->isDeleted()) return;
  lemma_->setText(word_->lemma);
  const std::optional<QString> meta = CardTexts::wordMeta(word_->definition.pronunciation, word_->definition.pos);
  meta_->setVisible(meta.has_value());
  meta_->setText(meta.value_or(QString()));

  const CardTexts::MeaningRow row = CardTexts::meaningRow(word_->definitionState(), word_->definition.meaning);
  const Sizes size = sizes(compact_, word_->isMultiWord());
  spinner_->setVisible(row.look == CardTexts::MeaningRow::Look::LookingUp);
  meaning_->setText(row.text);
  // Both branches set font and colour, because the same label carries a status text at 13 and,
  // once it has arrived, the meaning.
  if (row.look == CardTexts::MeaningRow::Look::Meaning) {
    meaning_->setFont(Typography::sans(size.meaning));
    setTextColour(meaning_, Palette::ink());
  } else {
    meaning_->setFont(Typography::sans(13));
    setTextColour(meaning_, Palette::inkSoft());
  }

  const std::optional<QString> sentence = word_->latestSourceSentence();
  exampleBox_->setVisible(sentence.has_value());
  if (sentence) {
    // A captured form can differ from the lemma, so each capture's raw text is passed along to
    // find what to set in bold.
    QStringList raw;
    for (const auto& capture : word_->captures.all()) raw << capture->rawText;
    example_->setText(spaced(CardTexts::emphasisHtml(CardTexts::emphasized(*sentence, word_->lemma, raw)), kLineSpacing));
  }
}

SavedEntry::Sizes SavedEntry::sentenceSizes(bool compact) { return compact ? Sizes{18, 15} : Sizes{24, 18}; }

SavedEntry::SavedEntry(const Saved& saved, bool compact, Store& store, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  if (const auto word = saved.asWord()) {
    column->addWidget(new WordEntry(word, compact, store, this));
    return;
  }
  const auto sentence = saved.asSentence();
  // An item that is neither word nor sentence leaves the entry empty.
  if (!sentence) return;
  const Sizes size = sentenceSizes(compact);
  column->addWidget(plainLabel(sentence->text, Typography::display(size.text), Palette::ink(), this));
  if (sentence->translation) {
    column->addWidget(plainLabel(*sentence->translation, Typography::sans(size.translation), Palette::ink(), this));
  }
}

}  // namespace dravin
