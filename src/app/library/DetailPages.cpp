/*
 * Builds the pane that shows one selected item, and the pages it switches between. ItemDetailPane
 * asks the library model for the detail of the router's selection, reduces it to one comparison
 * text and, when that text differs from the last, builds a fresh page and drops the old one. Pages
 * are not updated in place: their constructors fill DetailFrame's column once, from top to bottom,
 * and a change in the notebook reaches them as a replacement. Word pages come from a factory in
 * DetailParts, while sentence and lookup pages are made here from shared helpers for the source
 * card and the Listen button.
 */
#include "app/library/DetailPages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/library/LibraryModel.h"
#include "app/library/Router.h"
#include "app/widgets/DebugScroll.h"
#include "app/widgets/Palette.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"
#include "core/library/LibraryTexts.h"
#include "core/notebook/Kind.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/Word.h"
#include "core/speech/Speaker.h"

namespace dravin {

namespace {

constexpr int kColumnWidth = 680;

// The "…" button of a page's menu: the symbol alone, no frame.
class EllipsisButton : public QToolButton {
 public:
  explicit EllipsisButton(QWidget* parent) : QToolButton(parent) {
    setFixedSize(28, 28);
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("More"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rounded fill shows while the pointer is over the button or it is held down; it goes on
    // first so the symbol stays on top.
    if (isDown() || underMouse()) {
      p.setPen(Qt::NoPen);
      p.setBrush(Palette::fill());
      p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    Symbols::paint(p, QStringLiteral("ellipsis"), QRectF(rect()).adjusted(6, 6, -6, -6), Palette::ink());
  }
};

QLabel* historyText(const QString& text, const QColor& colour, QWidget* parent) {
  return plainLabel(text, Typography::sans(14), colour, parent);
}

// Returns null when no source was recorded, so callers must test the result before adding it to a
// column.
QWidget* sourceSection(const std::optional<Source>& source, const DetailParts& parts, QWidget* parent) {
  if (!source) return nullptr;
  return new DetailSection(QStringLiteral("Where you read it"), new SourceCard(*source, parts.sites, parts.open),
                           parent);
}

PillButton* listenButton(const DetailParts& parts, const QString& text, qreal height, QWidget* parent) {
  auto* listen = new PillButton(QStringLiteral("Listen"), PillButton::Kind::Secondary, height, parent);
  listen->setSymbol(QStringLiteral("speaker.wave.2"));
  // Without a voice for the text's language there is nothing to listen to.
  listen->setVisible(parts.speaker.canSay(text));
  // The click handler keeps a reference to the speaker itself and a copy of the text, not `parts`,
  // which is only a parameter here. The speaker must therefore outlive the button.
  const Speaker& speaker = parts.speaker;
  QObject::connect(listen, &QAbstractButton::clicked, listen, [&speaker, text] { speaker.say(text); });
  return listen;
}

// What a page shows, as one text: a new page is built only when it changes.
QString shownText(const ItemDetail& detail) {
  // The page kind comes first, so a text that turns from a lookup into a saved item gives a
  // different result even if its words are the same.
  QStringList parts{QString::number(int(detail.page))};
  if (detail.saved) {
    parts << detail.saved->key() << detail.saved->text() << detail.saved->gloss().value_or(QString())
          << QString::number(detail.saved->date().toMSecsSinceEpoch());
    if (const auto sentence = detail.saved->asSentence()) {
      parts << QString::fromUtf8(sentence->sourceData.value_or(QByteArray()));
    }
  }
  if (detail.lookup) {
    // The count and both times are part of the text because the pages print them: looking the item
    // up again, say from 2 to 3 times, makes a new text and so a new page.
    const Lookup& l = *detail.lookup;
    parts << QString::number(l.persistentId()) << l.text << l.kindRaw << l.translation.value_or(QString())
          << QString::number(l.count) << QString::number(l.firstAt.toMSecsSinceEpoch())
          << QString::number(l.lastAt.toMSecsSinceEpoch()) << QString::fromUtf8(l.sourceData.value_or(QByteArray()));
  }
  // The separator is a control character that ordinary text does not contain, so neighbouring
  // fields can't run together: "ab" and "c" stay apart from "a" and "bc".
  return parts.join(QChar(0x1F));
}

}  // namespace

DetailFrame::DetailFrame(const Defaults& defaults, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  useThinScrollBars(this);
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("detailContent"));
  viewport()->setAutoFillBackground(false);

  auto* outer = new QHBoxLayout(content);
  outer->setContentsMargins(40, 40, 40, 40);
  outer->setSpacing(0);
  // The block takes all the width up to its maximum, and the stretch after it takes what is left,
  // which keeps the column on the left. In 1000 px the margins leave 920, so the block gets 680
  // and 240 stay empty on the right; in 600 px the block gets 520.
  auto* block = new QWidget(content);
  block->setMaximumWidth(kColumnWidth);
  column_ = new QVBoxLayout(block);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(24);
  outer->addWidget(block, 1);
  outer->addStretch(0);
  setWidget(content);
  // After setWidget, which fills the content: the white rounded pane below
  // shows through, where a filled page would square its corners.
  content->setAutoFillBackground(false);
  DebugScroll::attach(this, defaults);
}

SentencePage::SentencePage(LibraryModel& library, const DetailParts& parts, const Saved& saved,
                           const store::Ref<Lookup>& lookup, QWidget* parent)
    : DetailFrame(parts.defaults, parent), library_(library), sentence_(saved.asSentence()) {
  setObjectName(QStringLiteral("sentencePage"));
  // The column is the layout of the inner block, so its parent widget is that block, and the
  // page's widgets are made as its children.
  QWidget* block = column()->parentWidget();

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new KindChip(Kind::Sentence, block), 0, Qt::AlignTop);
  header->addStretch(1);
  listen_ = listenButton(parts, saved.text(), 32, block);
  header->addWidget(listen_, 0, Qt::AlignTop);
  menu_ = new EllipsisButton(block);
  auto* menu = new QMenu(menu_);
  QAction* remove = menu->addAction(QStringLiteral("Delete"));
  connect(remove, &QAction::triggered, this, &SentencePage::askToDelete);
  menu_->setMenu(menu);
  header->addWidget(menu_, 0, Qt::AlignTop);
  column()->addLayout(header);

  // sentence_ is null when the saved item is not a sentence; the page then still shows the text,
  // but without a translation or a source, and askToDelete does nothing.
  column()->addWidget(new SentenceEntry(saved.text(), sentence_ ? sentence_->translation : std::nullopt, false, block));

  if (QWidget* source = sourceSection(sentence_ ? sentence_->source() : std::nullopt, parts, block)) {
    column()->addWidget(source);
  }

  history_ = new QWidget(block);
  auto* lines = new QVBoxLayout(history_);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(4);
  const DateWords& dates = library_.dates();
  lines->addWidget(historyText(LibraryTexts::savedLine(saved.date(), dates), Palette::inkSoft(), history_));
  // The lookup record is optional. Without one this line is left out and the closing line moves up
  // a place.
  if (lookup) {
    lines->addWidget(historyText(LibraryTexts::lookedUpLine(lookup->count, lookup->lastAt, library_.now(), dates),
                                 Palette::inkSoft(), history_));
  }
  lines->addWidget(historyText(LibraryTexts::sentencesStayHere(), Palette::inkMuted(), history_));
  column()->addWidget(new DetailSection(QStringLiteral("Your history"), history_, block));
  column()->addStretch(1);
}

// Lines count from 0 in the order they were added: 0 is the saved line, and 1 is the lookup line,
// or the closing line when there is no lookup. An index past the end gives null.
QLabel* SentencePage::historyLine(int index) const {
  QLayoutItem* item = history_->layout()->itemAt(index);
  return item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

// Only one question can be open at a time: a second call while question_ is set returns at once.
// Deleting happens in the callback handed to the dialog, not here.
void SentencePage::askToDelete() {
  if (!sentence_ || question_ != nullptr) return;
  // The question goes with the page; it is forgotten once answered.
  question_ = dravin::askToDelete(this, LibraryTexts::deleteTitle(sentence_->text), LibraryTexts::deleteMessage(),
                                  [this] { library_.deleteSentence(sentence_); });
  // Clearing the pointer lets Delete ask again after the question was dismissed, and keeps
  // deleteQuestion() from returning a box that has been answered.
  connect(question_, &QMessageBox::finished, this, [this] { question_ = nullptr; });
}

qreal LookupPage::textSize(const QString& kindRaw) {
  return kindRaw == raw(Kind::Sentence) ? 24 : 40;
}

LookupPage::LookupPage(LibraryModel& library, const DetailParts& parts, const store::Ref<Lookup>& lookup,
                       QWidget* parent)
    : DetailFrame(parts.defaults, parent) {
  setObjectName(QStringLiteral("lookupPage"));
  QWidget* block = column()->parentWidget();

  auto* texts = new QVBoxLayout;
  texts->setSpacing(10);
  text_ = plainLabel(lookup->text, Typography::display(textSize(lookup->kindRaw)), Palette::ink(), block);
  texts->addWidget(text_);
  if (lookup->translation) {
    texts->addWidget(plainLabel(*lookup->translation, Typography::sans(18), Palette::ink(), block));
  }
  column()->addLayout(texts);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  save_ = new PillButton(QStringLiteral("Save"), PillButton::Kind::Primary, 36, block);
  // The text, translation and source are copied for the Save handler, so a click saves what the
  // page was built with and does not depend on the lookup record still being there. The library is
  // held by reference and must outlive the page.
  const QString text = lookup->text;
  const std::optional<QString> translation = lookup->translation;
  const std::optional<Source> source = lookup->source();
  connect(save_, &QAbstractButton::clicked, this,
          [&library, text, translation, source] { library.save(text, translation, source); });
  buttons->addWidget(save_);
  listen_ = listenButton(parts, text, 36, block);
  buttons->addWidget(listen_);
  buttons->addStretch(1);
  column()->addLayout(buttons);

  if (QWidget* place = sourceSection(source, parts, block)) column()->addWidget(place);

  history_ = historyText(LibraryTexts::lookupHistoryLine(lookup->count, lookup->firstAt, lookup->lastAt,
                                                          library.now(), library.dates()),
                         Palette::inkSoft(), block);
  column()->addWidget(new DetailSection(QStringLiteral("Your history"), history_, block));
  column()->addStretch(1);
}

ItemDetailPane::ItemDetailPane(LibraryModel& library, Router& router, DetailParts parts, QWidget* parent)
    : QWidget(parent), library_(library), router_(router), parts_(std::move(parts)) {
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  placeholder_ = new EmptyArt(QStringLiteral("V2EmptyWords"), LibraryTexts::nothingHereTitle(),
                              LibraryTexts::nothingHereText(library_.shortcutPhrase()), this);
  // The placeholder stays in the stack for the pane's whole life, so there is something to fall
  // back to whenever no page is shown.
  stack_->addWidget(placeholder_);
  connect(&router_, &Router::selectedChanged, this, &ItemDetailPane::showSelection);
  connect(&library_, &LibraryModel::notebookChanged, this, &ItemDetailPane::showSelection);
  // A new shortcut changes only the placeholder's wording, so the label is updated directly and
  // the current page is left alone.
  connect(&library_, &LibraryModel::shortcutChanged, this,
          [this] { placeholder_->setText(LibraryTexts::nothingHereText(library_.shortcutPhrase())); });
  // The signals report later changes only; this call shows what is already selected.
  showSelection();
}

// Runs on each change of selection or notebook, so it has to be cheap when nothing visible
// changed: an equal text keeps the page, and with it its scroll position and any open question.
// The early return needs a page to keep; while the placeholder is up, page_ is null and the
// placeholder is simply made current again.
void ItemDetailPane::showSelection() {
  const ItemDetail detail = library_.detail(router_.selected());
  const QString what = shownText(detail);
  if (page_ != nullptr && what == shownWhat_) return;
  shownWhat_ = what;
  shown_ = detail.page;
  switch (detail.page) {
    case ItemDetail::Page::Placeholder: showPage(nullptr); return;
    case ItemDetail::Page::Lookup: showPage(new LookupPage(library_, parts_, detail.lookup, this)); return;
    case ItemDetail::Page::Saved:
      // A saved item that is not a word gets the sentence page. A word's page comes from the
      // factory in parts_, which must be set before a word can be selected.
      if (const store::Ref<Word> word = detail.saved->asWord()) {
        showPage(parts_.wordPage(word, detail.lookup, this));
      } else {
        showPage(new SentencePage(library_, parts_, *detail.saved, detail.lookup, this));
      }
      return;
  }
}

// Null means the placeholder. The new page is made current before the old one leaves the stack, so
// the stack never has to pick a replacement by itself, and page_ already names the new page when
// the old one is let go.
void ItemDetailPane::showPage(QWidget* page) {
  QWidget* old = page_;
  page_ = page;
  if (page_ != nullptr) {
    stack_->addWidget(page_);
    stack_->setCurrentWidget(page_);
  } else {
    stack_->setCurrentWidget(placeholder_);
  }
  if (old != nullptr) {
    stack_->removeWidget(old);
    // Later: the page may be the one whose button asked for this change.
    old->hide();
    old->deleteLater();
  }
}

}  // namespace dravin
