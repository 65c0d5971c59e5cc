/*
 * Builds the page of one word from its record: a head, a main column with meanings and examples, a
 * side column with related words and history, and a bar for asking about it. `build` makes the
 * whole content anew, at construction, on `notebookChanged` and after a new definition is
 * requested, so widget pointers kept in members are valid just until the next build. `arrange`
 * sets the two columns beside or below each other by width and also runs on resize. Looking up and
 * deleting go to the store; the page then follows the record.
 */
#include "app/library/WordPage.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include "app/library/LibraryModel.h"
#include "app/library/Router.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Motion.h"
#include "app/widgets/Offline.h"
#include "app/widgets/Palette.h"
#include "app/widgets/RingSpinner.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/Typography.h"
#include "core/card/CardTexts.h"
#include "core/language/Language.h"
#include "core/library/WordPageTexts.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/Word.h"
#include "core/notebook/WordExtraKind.h"
#include "core/notebook/WordForms.h"
#include "core/notebookstore/Store.h"
#include "core/notebookstore/Notebook.h"
#include "core/speech/Speaker.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

using WordPageTexts::Chip;

const QColor kOrange = Palette::flameOuter();

// Text of a record, shown as it stands and selectable.
QLabel* recordText(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  QLabel* l = plainLabel(text, font, colour, parent);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

// Rich text built here from escaped pieces; selectable.
QLabel* richText(const QString& html, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::RichText);
  l->setText(html);
  l->setFont(font);
  l->setWordWrap(true);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  return l;
}

// Keeps the alpha, which `QColor::name()` leaves out by default. It is written as a fraction from
// 0 to 1, so opaque red becomes rgba(255,0,0,1).
QString colourCss(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// A section title: small bold capitals in soft ink.
QLabel* title(const QString& text, QWidget* parent) {
  QLabel* l = plainLabel(text.toUpper(), Typography::sans(11, QFont::Bold, 0.7), Palette::inkSoft(), parent);
  l->setWordWrap(false);
  return l;
}

// A capsule behind a text (the chips and pills of the head).
class Capsule : public QWidget {
 public:
  Capsule(const QString& text, const QFont& font, QColor ink, QColor fill, QColor border, QString symbol,
          QWidget* parent)
      : QWidget(parent), text_(text), ink_(std::move(ink)), fill_(std::move(fill)), border_(std::move(border)),
        symbol_(std::move(symbol)) {
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
  }
  QSize sizeHint() const override {
    const QFontMetrics m(font());
    // The symbol is a square of the font's height less 2, with 5 after it. At a font height of 16
    // that adds 14 + 5 = 19. `paintEvent` repeats this sum, so change both together.
    const int symbol = symbol_.isEmpty() ? 0 : m.height() - 2 + 5;
    return QSize(10 + symbol + m.horizontalAdvance(text_) + 10, m.height() + 8);
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half the border's 1.5 on each side, so that the stroke stays inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    // A fully transparent border or fill means none; callers pass `Qt::transparent` for the part
    // they do not want.
    p.setPen(border_.alpha() > 0 ? QPen(border_, 1.5) : Qt::NoPen);
    p.setBrush(fill_.alpha() > 0 ? QBrush(fill_) : Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    qreal x = 10;
    const QFontMetrics m(font());
    if (!symbol_.isEmpty()) {
      const qreal s = m.height() - 2;
      Symbols::paint(p, symbol_, QRectF(x, (height() - s) / 2, s, s), ink_);
      x += s + 5;
    }
    p.setFont(font());
    p.setPen(ink_);
    p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
  }

 private:
  QString text_;
  QColor ink_, fill_, border_;
  QString symbol_;
};

// Listen: the speaker on a small grey disc.
class SpeakButton : public QAbstractButton {
 public:
  SpeakButton(const QString& text, const Speaker& speaker, QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Listen"));
    setToolTip(QStringLiteral("Listen"));
    // The text is copied, but the speaker is held by reference and must outlive the button.
    connect(this, &QAbstractButton::clicked, this, [&speaker, text] { speaker.say(text); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isDown() ? Palette::track() : Palette::fill());
    p.drawEllipse(QRectF(rect()));
    // Centred on the disc: (28 - 12) / 2 = 8.
    Symbols::paint(p, QStringLiteral("speaker.wave.2"), QRectF(8, 8, 12, 12), Palette::ink());
  }
};

// A box on amber paper, rounded, 16 inside.
class PaperBox : public QWidget {
 public:
  explicit PaperBox(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::amberPaper());
    p.drawRoundedRect(QRectF(rect()), 12, 12);
  }
};

// The bar that asks Dravin about the word.
class AskBar : public QAbstractButton {
 public:
  explicit AskBar(QWidget* parent) : QAbstractButton(parent) {
    setFixedHeight(46);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // `paintEvent` does not draw this text; the label below shows it. It is still set on the
    // button, where `WordPage::texts()` reads it.
    setText(QStringLiteral("Ask Dravin about this"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    auto* stars = new QWidget(this);
    stars->setFixedSize(14, 14);
    // The bar paints the stars for this plain widget through `eventFilter`, which spares a class
    // of its own.
    stars->installEventFilter(this);
    stars_ = stars;
    row->addWidget(stars);
    QLabel* label = plainLabel(text(), Typography::sans(14, QFont::DemiBold), Palette::ink(), this);
    label->setWordWrap(false);
    // A press on the label has to reach the bar, which is the button; the key hint gets the same
    // attribute.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    row->addStretch(1);
    auto* hint = new KeyHint(QStringLiteral("Tab"), false, this);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(hint);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isDown() ? Palette::track() : Palette::fill());
    p.drawRoundedRect(QRectF(rect()), 12, 12);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A widget may be painted on just while it handles its own paint event, so the drawing happens
    // here. Returning true then keeps the event from the widget itself.
    if (watched == stars_ && event->type() == QEvent::Paint) {
      QPainter p(stars_);
      p.setRenderHint(QPainter::Antialiasing);
      Symbols::paint(p, QStringLiteral("sparkles"), QRectF(stars_->rect()), Palette::ink());
      return true;
    }
    return QAbstractButton::eventFilter(watched, event);
  }

 private:
  QWidget* stars_ = nullptr;
};

// A quoted row: the bar, the text with its word in bold and its
// translation, and Listen.
QWidget* quotedRow(const Word& word, const QString& text, const std::optional<QString>& translation,
                   const Speaker& speaker, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* bar = new QWidget(row);
  bar->setFixedWidth(2);
  // The bar has no painting code: the filled background in the palette's window colour is the
  // 2-pixel line.
  bar->setAutoFillBackground(true);
  QPalette track = bar->palette();
  track.setColor(QPalette::Window, Palette::track());
  bar->setPalette(track);
  layout->addWidget(bar);
  auto* column = new QVBoxLayout;
  column->setSpacing(4);
  // The word can stand in the text in another form than its lemma, so the text of each capture is
  // passed along as well.
  QStringList raw;
  for (const auto& capture : word.captures.all()) raw << capture->rawText;
  column->addWidget(richText(CardTexts::emphasisHtml(CardTexts::emphasized(text, word.lemma, raw, false)),
                             Typography::sans(17), Palette::ink(), row));
  // A missing and an empty translation are treated alike: no label, and so no blank line in the
  // row.
  if (translation && !translation->isEmpty()) {
    column->addWidget(recordText(*translation, Typography::sans(14, QFont::Medium), Palette::inkSoft(), row));
  }
  layout->addLayout(column, 1);
  layout->addSpacing(8);
  // Speaks the plain text, not the marked-up HTML shown beside it.
  layout->addWidget(new SpeakButton(text, speaker, row), 0, Qt::AlignTop);
  return row;
}

}  // namespace

// The word must not be null, as `build` reads it at once. The lookup may be null; the side column
// checks for that.
WordPage::WordPage(WordPageParts parts, store::Ref<Word> word, store::Ref<Lookup> lookup, QWidget* parent)
    : QScrollArea(parent), parts_(std::move(parts)), word_(std::move(word)), lookup_(std::move(lookup)) {
  setObjectName(QStringLiteral("wordPage"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  useThinScrollBars(this);
  viewport()->setAutoFillBackground(false);
  // A definition arriving, a new capture or a sync shows at once.
  connect(&parts_.library, &LibraryModel::notebookChanged, this, [this] {
    // Once the word is deleted its record is no longer read, and the page keeps the content it
    // last built.
    if (!word_->isDeleted()) build();
  });
  build();
}

QMessageBox* WordPage::deleteQuestion() const { return question_.data(); }

// Makes the new content completely before it replaces the old one. The helpers read the word
// afresh, so a change to the record needs no other update of the page.
void WordPage::build() {
  // Read before `setWidget`, which deletes the old content and with it the position. On the first
  // build it is 0.
  const int scroll = verticalScrollBar()->value();
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("wordContent"));
  auto* stack = new QVBoxLayout(content);
  stack->setContentsMargins(36, 36, 36, 36);
  stack->setSpacing(22);
  stack->addWidget(head(content));
  auto* columns = new QWidget(content);
  columns_ = new QBoxLayout(QBoxLayout::LeftToRight, columns);
  columns_->setContentsMargins(0, 0, 0, 0);
  main_ = mainColumn(columns);
  side_ = sideColumn(columns);
  // The main column takes the spare width; the side column has no stretch and is sized in
  // `arrange`.
  columns_->addWidget(main_, 1, Qt::AlignTop);
  columns_->addWidget(side_, 0, Qt::AlignTop);
  stack->addWidget(columns);

  auto* ask = new AskBar(content);
  connect(ask, &QAbstractButton::clicked, this, [this] { parts_.router.ask(word_); });
  needsNetwork(ask, parts_.connectivity);
  askBar_ = ask;
  stack->addWidget(ask);
  stack->addStretch(1);

  // The old content goes only now: the page keeps its place.
  setWidget(content);
  // `QScrollArea::setWidget` switches this on for the widget it is given, so it can be switched
  // off only after that call.
  content->setAutoFillBackground(false);
  content_ = content;
  // The new columns have neither the direction nor the widths for the present page size; no resize
  // need follow that would set them.
  arrange();
  // Comes after `arrange`, since the layout decides how tall the content is. If the new content is
  // shorter, the scroll bar limits the value to its range.
  verticalScrollBar()->setValue(scroll);
}

QWidget* WordPage::head(QWidget* parent) {
  const Word& w = *word_;
  auto* head = new QWidget(parent);
  auto* rows = new QVBoxLayout(head);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(12);

  // Row 1: the chips and the menu.
  auto* chips = new QHBoxLayout;
  chips->setSpacing(8);
  const Chip chip = WordPageTexts::chipOf(w);
  // `tint` colours the text and `soft` the capsule behind it, so both choices must name the same
  // colour for a kind: blue for a sentence, green for a phrase, purple for the rest.
  const QColor tint = chip == Chip::Sentence ? Palette::blue() : chip == Chip::Phrase ? Palette::green() : Palette::purple();
  const QColor soft =
      chip == Chip::Sentence ? Palette::blueTint() : chip == Chip::Phrase ? Palette::greenTint() : Palette::purpleTint();
  chips->addWidget(new Capsule(WordPageTexts::chipName(chip).toUpper(), Typography::sans(11, QFont::Bold, 0.6), tint,
                               soft, Qt::transparent, QString(), head));
  // Without a text for this count there is no capsule at all, and the chips after it move up.
  if (const std::optional<QString> captured = WordPageTexts::capturedText(w.writtenCount())) {
    chips->addWidget(new Capsule(*captured, Typography::sans(11, QFont::Bold), kOrange, Qt::transparent,
                                 Palette::withOpacity(kOrange, 0.5), QString(), head));
  }
  // All topics share one capsule, joined by commas, so two of them read "a, b" behind a single tag
  // symbol.
  if (const QStringList topics = w.topics(); !topics.isEmpty()) {
    chips->addWidget(new Capsule(topics.join(QStringLiteral(", ")), Typography::sans(12, QFont::DemiBold),
                                 Palette::ink(), Palette::fill(), Qt::transparent, QStringLiteral("tag.fill"), head));
  }
  chips->addStretch(1);
  auto* more = new QToolButton(head);
  more->setAutoRaise(true);
  // Drawn for the pixel ratio the page has during this build, so that the symbol is sharp on a
  // scaled screen.
  more->setIcon(QIcon(Symbols::pixmap(QStringLiteral("ellipsis"), 14, Palette::ink(), devicePixelRatioF())));
  more->setPopupMode(QToolButton::InstantPopup);
  more->setAccessibleName(QStringLiteral("More"));
  // A tool button with a menu draws a small arrow next to its icon; the style removes it and
  // leaves just the dots.
  more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  // `setMenu` does not take ownership. With the button as its parent the menu goes away together
  // with the old content at the next build.
  auto* menu = new QMenu(more);
  lookUpAgain_ = menu->addAction(QStringLiteral("Look up again"));
  menu->addSeparator();
  deleteWord_ = menu->addAction(QStringLiteral("Delete word"));
  // While a definition is on its way, a second one could end after it and
  // overwrite its answer.
  lookUpAgain_->setEnabled(w.definitionState() != DefinitionState::Pending);
  connect(lookUpAgain_, &QAction::triggered, this, &WordPage::defineAgain);
  connect(deleteWord_, &QAction::triggered, this, &WordPage::askToDelete);
  more->setMenu(menu);
  chips->addWidget(more);
  rows->addLayout(chips);

  // Row 2: the gender and the lemma.
  auto* name = new QHBoxLayout;
  name->setSpacing(10);
  if (const std::optional<QString> gender = w.displayGender()) {
    // The gender is set at 24 and the lemma at 32 or 40; aligning both on the baseline makes them
    // read as one line.
    name->addWidget(recordText(*gender, Typography::sans(24), Palette::inkSoft(), head), 0, Qt::AlignBaseline);
  }
  // Several words get the smaller size, as they need more room. The third argument is -0.02 of the
  // size in both cases: 32 gives -0.64 and 40 gives -0.8.
  const bool multi = w.isMultiWord();
  lemma_ = recordText(w.lemma, Typography::sans(multi ? 32 : 40, QFont::Bold, multi ? -0.64 : -0.8), Palette::ink(),
                      head);
  name->addWidget(lemma_, 1, Qt::AlignBaseline);
  rows->addLayout(name);

  // Row 3: the pronunciation and Listen.
  auto* voice = new QHBoxLayout;
  voice->setSpacing(10);
  // A pronunciation that is missing or empty gets no label; Listen is added in either case.
  if (w.definition.pronunciation && !(*w.definition.pronunciation).isEmpty()) {
    QLabel* said = recordText(*w.definition.pronunciation, Typography::sans(15, QFont::Medium), Palette::inkSoft(), head);
    said->setWordWrap(false);
    voice->addWidget(said);
  }
  // Speaks the lemma alone, without the gender shown in front of it.
  voice->addWidget(new SpeakButton(w.lemma, parts_.speaker, head));
  voice->addStretch(1);
  rows->addLayout(voice);

  // Row 4: the forms, those the learner met in bold.
  if (w.definition.forms && w.definition.forms->size() >= 2) {
    // Reached with two forms or more; a single form gets no row.
    QStringList runs;
    const QString separator = QStringLiteral("<span style=\"color:%1\">&nbsp;&nbsp;\u00B7&nbsp;&nbsp;</span>")
                                  .arg(colourCss(Palette::withOpacity(Palette::inkSoft(), 0.6)));
    // Goes through the slots made from the dictionary's forms and those the learner has met;
    // `written` decides between bold ink and medium soft ink.
    for (const WordForms::Slot& slot : WordForms::formSlots(*w.definition.forms, w.surfaceForms())) {
      // Both values go into one `arg` call, so a form that itself contains "%1" is not filled in a
      // second time. The form is escaped because the label reads it as HTML.
      runs << (slot.written ? QStringLiteral("<span style=\"font-weight:700; color:%1\">%2</span>")
                                  .arg(Palette::ink().name(), slot.text.toHtmlEscaped())
                            : QStringLiteral("<span style=\"font-weight:500; color:%1\">%2</span>")
                                  .arg(Palette::inkSoft().name(), slot.text.toHtmlEscaped()));
    }
    QLabel* forms = richText(runs.join(separator), Typography::sans(15), Palette::inkSoft(), head);
    // The plain list, because the label's own text is full of markup.
    forms->setAccessibleName(w.definition.forms->join(QStringLiteral(", ")));
    forms->setObjectName(QStringLiteral("forms"));
    rows->addWidget(forms);
  }
  return head;
}

QWidget* WordPage::mainColumn(QWidget* parent) {
  const Word& w = *word_;
  auto* column = new QWidget(parent);
  column->setMinimumWidth(0);
  auto* stack = new QVBoxLayout(column);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(26);

  // The meaning.
  auto* meaning = new QVBoxLayout;
  meaning->setSpacing(10);
  // The button of the previous build is deleted with its content. The pointer is set again just in
  // the failed state, so null means that no retry is offered.
  tryAgain_ = nullptr;
  const WordPageTexts::StateRow state = WordPageTexts::stateRow(w);
  // The state row stands above the meanings and does not replace them: meanings the word already
  // has are listed below it, also while a new definition is pending.
  switch (state.look) {
    case WordPageTexts::StateRow::Look::None: break;
    case WordPageTexts::StateRow::Look::Note:
      meaning->addWidget(plainLabel(state.text, Typography::sans(14), Palette::inkSoft(), column));
      break;
    case WordPageTexts::StateRow::Look::Failed: {
      auto* row = new QHBoxLayout;
      row->setSpacing(10);
      QLabel* note = plainLabel(state.text, Typography::sans(14), Palette::inkSoft(), column);
      note->setWordWrap(false);
      row->addWidget(note);
      auto* again = new PillButton(QStringLiteral("Try again"), PillButton::Kind::Outline, 28, column);
      again->setCursor(Qt::PointingHandCursor);
      // The same method as "Look up again" in the menu, so both share its guards.
      connect(again, &QAbstractButton::clicked, this, &WordPage::defineAgain);
      tryAgain_ = again;
      row->addWidget(again);
      row->addStretch(1);
      meaning->addLayout(row);
      break;
    }
    case WordPageTexts::StateRow::Look::Pending: {
      auto* row = new QHBoxLayout;
      row->setSpacing(8);
      row->addWidget(new RingSpinner(12, Palette::inkSoft(), column));
      QLabel* note = plainLabel(state.text, Typography::sans(14), Palette::inkSoft(), column);
      note->setWordWrap(false);
      row->addWidget(note);
      row->addStretch(1);
      meaning->addLayout(row);
      break;
    }
  }
  // One row for each group, with its meanings on a single label: "run" and "flow" become "run,
  // flow". A group without a part of speech starts directly with the meanings.
  for (const Word::SenseGroup& group : w.senseGroups()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    if (group.pos && !group.pos->isEmpty()) {
      row->addWidget(new Capsule(*group.pos, Typography::sans(12, QFont::DemiBold), Palette::inkSoft(), Palette::fill(),
                                 Qt::transparent, QString(), column),
                     0, Qt::AlignTop);
    }
    row->addWidget(recordText(group.meanings().join(QStringLiteral(", ")), Typography::sans(17, QFont::Medium),
                              Palette::body(), column),
                   1);
    meaning->addLayout(row);
  }
  // The language the reader wants meanings in: the stored setting, else the default.
  const QString reader = parts_.defaults.value(DefaultsKeys::definitionLanguage).value_or(Language::defaultMeaning());
  // A word without a language is looked up as English. If no dictionary matches the pair of
  // languages, `destination` is empty and no link is made.
  const QString language = w.language ? *w.language : QStringLiteral("en");
  if (const auto destination = DictionaryLink::destination(w.lemma, language, reader)) {
    auto* link = new QToolButton(column);
    link->setText(WordPageTexts::dictionaryText(destination->site));
    link->setIcon(QIcon(Symbols::pixmap(QStringLiteral("arrow.up.right"), 13, Palette::green(), devicePixelRatioF())));
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    link->setLayoutDirection(Qt::RightToLeft);
    link->setAutoRaise(true);
    link->setFont(Typography::sans(13, QFont::DemiBold));
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(destination->url.toString());
    QPalette green = link->palette();
    green.setColor(QPalette::ButtonText, Palette::green());
    link->setPalette(green);
    link->setObjectName(QStringLiteral("dictionary"));
    link->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The URL is copied into the callback, since `destination` ends with this block.
    connect(link, &QAbstractButton::clicked, this, [this, url = destination->url] { parts_.open(url); });
    // In a row of its own: its right-to-left direction (the arrow after the
    // text) would mirror an alignment given to it.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(link);
    row->addStretch(1);
    meaning->addLayout(row);
  }
  stack->addLayout(meaning);

  // The breakdown.
  if (w.definition.breakdown && !(*w.definition.breakdown).isEmpty()) {
    auto* box = new PaperBox(column);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto* bulb = new QLabel(box);
    bulb->setPixmap(Symbols::pixmap(QStringLiteral("lightbulb"), 16, kOrange, devicePixelRatioF()));
    row->addWidget(bulb, 0, Qt::AlignTop);
    row->addWidget(recordText(*w.definition.breakdown, Typography::sans(15, QFont::Medium), Palette::ink(), box), 1);
    stack->addWidget(box);
  }

  // The sentence it was met in.
  QStringList raw;
  // Collected once more for the source sentence; `quotedRow` gathers its own list for the
  // examples.
  for (const auto& capture : w.captures.all()) raw << capture->rawText;
  if (const std::optional<QString> sentence = w.latestSourceSentence()) {
    auto* box = new PaperBox(column);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(10);
    inner->addWidget(title(WordPageTexts::fromTitle(w), box));
    // The sentence is turned into HTML by `emphasisHtml` for the label, while the lemma and the
    // captured texts tell which part to stress.
    inner->addWidget(richText(CardTexts::emphasisHtml(CardTexts::emphasized(*sentence, w.lemma, raw, true)),
                              Typography::sans(17), Palette::ink(), box));
    stack->addWidget(box);
  }

  // The examples: the dictionary's, then the learner's own.
  const QList<Word::Extra> own = w.extras(WordExtraKind::Example);
  // Decides two things, whether the section appears and whether its first row does, so an empty
  // example leaves no bare heading.
  const bool dictionaryExample = w.definition.example && !(*w.definition.example).isEmpty();
  if (dictionaryExample || !own.isEmpty()) {
    auto* examples = new QVBoxLayout;
    examples->setSpacing(12);
    examples->addWidget(title(QStringLiteral("Example"), column));
    if (dictionaryExample) {
      // Turns the record's field into the `std::optional<QString>` that `quotedRow` takes.
      const std::optional<QString> translation =
          w.definition.exampleTranslation ? std::optional<QString>(*w.definition.exampleTranslation) : std::nullopt;
      examples->addWidget(quotedRow(w, *w.definition.example, translation, parts_.speaker, column));
    }
    // The learner's own examples use the same row, with the gloss in place of the translation.
    for (const Word::Extra& extra : own) examples->addWidget(quotedRow(w, extra.text, extra.gloss, parts_.speaker, column));
    stack->addLayout(examples);
  }
  stack->addStretch(1);
  return column;
}

QWidget* WordPage::sideColumn(QWidget* parent) {
  const Word& w = *word_;
  auto* column = new QWidget(parent);
  auto* stack = new QVBoxLayout(column);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(26);
  for (const WordPageTexts::RelatedGroup& group : WordPageTexts::relatedGroups(w)) {
    auto* box = new QWidget(column);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(8);
    inner->addWidget(title(group.title, box));
    auto* chips = new QWidget(box);
    // Lays the chips out with a gap of 6.
    auto* flow = new FlowLayout(6, chips);
    for (const Word::GlossedTerm& term : group.terms) {
      // The label reads its text as HTML, so the term and its gloss are escaped before they go
      // between the tags.
      QString text = QStringLiteral("<span style=\"font-weight:600\">%1</span>").arg(term.term.toHtmlEscaped());
      // Without a gloss the chip ends after the term, with no trailing spaces.
      if (term.gloss && !term.gloss->isEmpty()) {
        text += QStringLiteral("&nbsp;&nbsp;<span style=\"font-size:12px; color:%1\">%2</span>")
                    .arg(Palette::inkSoft().name(), term.gloss->toHtmlEscaped());
      }
      auto* chip = new QLabel(chips);
      chip->setTextFormat(Qt::RichText);
      chip->setText(text);
      chip->setFont(Typography::sans(13));
      chip->setContentsMargins(10, 6, 10, 6);
      chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 8px; color: %2; }")
                              .arg(Palette::fill().name(), Palette::ink().name()));
      flow->addWidget(chip);
    }
    inner->addWidget(chips);
    stack->addWidget(box);
  }
  // A word whose captures give no source has no "Where you read it" section; the history below is
  // shown regardless.
  if (const std::optional<Source> source = w.latestSource()) {
    stack->addWidget(new DetailSection(QStringLiteral("Where you read it"),
                                       new SourceCard(*source, parts_.sites, parts_.open), column));
  }
  auto* history = new QVBoxLayout;
  history->setSpacing(6);
  history->addWidget(title(QStringLiteral("Your history"), column));
  history->addWidget(plainLabel(WordPageTexts::firstSavedLine(w.firstCapturedAt, parts_.library.dates()),
                                Typography::sans(13), Palette::inkSoft(), column));
  // The lookup is optional and can be deleted while the page is open, so both cases drop the line.
  if (lookup_ && !lookup_->isDeleted()) {
    history->addWidget(plainLabel(WordPageTexts::lookedUpLine(lookup_->count), Typography::sans(13), Palette::inkSoft(),
                                  column));
  }
  stack->addLayout(history);
  stack->addStretch(1);
  return column;
}

void WordPage::arrange() {
  // A resize can come before the first build, when there are no columns yet.
  if (columns_ == nullptr) return;
  // The page's width inside its margins of 36.
  sideBySide_ = width() - 72 >= kSideBySide;
  if (sideBySide_) {
    columns_->setDirection(QBoxLayout::LeftToRight);
    columns_->setSpacing(36);
    // Side by side the columns need at least 380 + 36 + 250 = 666 inside the page's margins.
    main_->setMinimumWidth(380);
    side_->setFixedWidth(250);
  } else {
    columns_->setDirection(QBoxLayout::TopToBottom);
    columns_->setSpacing(28);
    // Stacked, the limits of the other arrangement must go, or the main column would still ask for
    // 380 on a narrow page.
    main_->setMinimumWidth(0);
    side_->setMinimumWidth(0);
    // `setFixedWidth` sets the minimum and the maximum, so both have to be lifted; otherwise the
    // side column would stay at 250 under the main one.
    side_->setMaximumWidth(QWIDGETSIZE_MAX);
  }
}

void WordPage::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // Runs on each resize and sets the same values again when the arrangement does not change.
  arrange();
}

void WordPage::defineAgain() {
  // Checked here as well as in the menu, because the menu's state dates from the last build and
  // "Try again" is never disabled.
  if (word_->isDeleted() || word_->definitionState() == DefinitionState::Pending) return;
  // The store marks the word pending at once; the page follows the word.
  parts_.store.define(word_);
  // Shows the pending state now, without waiting for `notebookChanged`.
  build();
}

void WordPage::askToDelete() {
  // One question at a time, and none for a word that is already gone.
  if (question_ || word_->isDeleted()) return;
  // The qualifier picks the free function, which this method's name hides.
  question_ = dravin::askToDelete(this, WordPageTexts::deleteTitle(word_->lemma), WordPageTexts::deleteMessage(),
                                  [this] {
                                    // Checked again because the word can be deleted elsewhere
                                    // while the question is open.
                                    if (word_->isDeleted()) return;
                                    store::Context& context = parts_.store.context();
                                    // Changes the context first; the `save` after it writes the
                                    // deletion to the store.
                                    Notebook::deleteWord(word_, context, parts_.library.now());
                                    if (!context.save()) qCWarning(lcApp, "word page: the deletion was not saved");
                                  });
}

QStringList WordPage::texts() const {
  QStringList out;
  if (content_ == nullptr) return out;
  for (const QWidget* child : content_->findChildren<QWidget*>()) {
    // Asks whether the widget would show if the content did, so the result does not depend on the
    // page being on screen.
    if (!child->isVisibleTo(content_)) continue;
    // A rich-text label returns its HTML, so the lemma in an example comes with its tags, while
    // plain labels return just their words.
    if (const auto* l = qobject_cast<const QLabel*>(child)) out << l->text();
    else if (const auto* b = qobject_cast<const QAbstractButton*>(child)) out << b->text();
  }
  // `Capsule` has no `Q_OBJECT`, so `qobject_cast` cannot find it and a second pass uses
  // `dynamic_cast`. The capsules therefore follow all labels and buttons in the result, not their
  // place on the page.
  for (const QWidget* child : content_->findChildren<QWidget*>()) {
    if (const auto* capsule = dynamic_cast<const Capsule*>(child)) out << capsule->text();
  }
  return out;
}

}  // namespace dravin
