#include "app/card/CardView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "app/card/WordEntry.h"
#include "app/widgets/Elevation.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Motion.h"
#include "app/widgets/Offline.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Shadow.h"
#include "app/widgets/SourceBadge.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"
#include "core/card/CardTexts.h"
#include "core/speech/Speaker.h"
#include "core/text/TextKey.h"

namespace dravin {

namespace {

// A round or square control that shows one symbol.
class SymbolButton : public QAbstractButton {
 public:
  SymbolButton(QString symbol, qreal symbolSize, QColor colour, QColor fill, qreal side, const QString& name,
               QWidget* parent)
      : QAbstractButton(parent),
        symbol_(std::move(symbol)),
        symbolSize_(symbolSize),
        colour_(colour),
        fill_(fill),
        side_(side) {
    setAccessibleName(name);
    setToolTip(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(qCeil(side), qCeil(side));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (fill_.alpha() > 0) {
      QColor fill = fill_;
      if (!isEnabled()) fill.setAlphaF(0.4f);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawEllipse(QRectF(0, 0, side_, side_));
    }
    const qreal at = (side_ - symbolSize_) / 2;
    Symbols::paint(p, symbol_, QRectF(at, at, symbolSize_, symbolSize_), colour_);
  }

 private:
  QString symbol_;
  qreal symbolSize_;
  QColor colour_;
  QColor fill_;
  qreal side_;
};

// A button that is only its text.
class TextButton : public QAbstractButton {
 public:
  TextButton(const QString& text, const QFont& font, QColor colour, QWidget* parent)
      : QAbstractButton(parent), colour_(colour) {
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
  }
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 8, metrics.height() + 8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(colour_);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  QColor colour_;
};

// A symbol drawn at the painter's own pixel ratio, crisp at every scale.
class SymbolMark : public QWidget {
 public:
  SymbolMark(QString symbol, qreal size, QColor colour, QWidget* parent)
      : QWidget(parent), symbol_(std::move(symbol)), size_(size), colour_(colour) {
    setFixedSize(qCeil(size), qCeil(size));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(p, symbol_, QRectF(0, 0, size_, size_), colour_);
  }

 private:
  QString symbol_;
  qreal size_;
  QColor colour_;
};

// The follow-up field's capsule outline.
class Capsule : public QWidget {
 public:
  explicit Capsule(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::field(), 1));
    p.setBrush(Qt::NoBrush);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  }
};

// An answer: Markdown without HTML, with no image or other resource
// loaded; only web links open, after their scheme is checked.
class AnswerText : public QTextBrowser {
 public:
  AnswerText(const QString& markdown, QWidget* parent) : QTextBrowser(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFont(Typography::sans(15));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Palette::ink());
    pal.setColor(QPalette::Link, Palette::blue());
    setPalette(pal);
    document()->setDocumentMargin(0);
    document()->setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                      QTextDocument::MarkdownNoHTML));
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spaced;
    spaced.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
    all.mergeBlockFormat(spaced);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
      if (CardTexts::opensAsLink(url)) QDesktopServices::openUrl(url);
    });
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(width);
    return qCeil(copy->size().height());
  }
  QSize sizeHint() const override { return QSize(300, heightForWidth(300)); }
  QSize minimumSizeHint() const override { return QSize(50, 10); }

  QVariant loadResource(int, const QUrl&) override { return {}; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTextBrowser::resizeEvent(event);
    const int wanted = heightForWidth(width());
    if (height() != wanted) setFixedHeight(wanted);
  }
};

// The follow-up field: Return asks, Ctrl+Return goes to the card (save).
class FollowUpField : public QLineEdit {
 public:
  explicit FollowUpField(QWidget* parent) : QLineEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ControlModifier)) {
      event->ignore();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

QHBoxLayout* row(int spacing) {
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

// One line of plain text, cut with an ellipsis when the room is short.
class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent) : QLabel(parent) {}
  QSize minimumSizeHint() const override { return QSize(24, QLabel::minimumSizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
  }
};

QLabel* oneLine(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  auto* label = new ElidedLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(font);
  label->setWordWrap(false);
  setTextColour(label, colour);
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  return label;
}

// A short text of our own that never wraps.
QLabel* fixedLine(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  QLabel* label = plainLabel(text, font, colour, parent);
  label->setWordWrap(false);
  return label;
}

// A plain label of at most `lines` lines, cut at the last one.
QLabel* lines(const QString& text, const QFont& font, const QColor& colour, int most, QWidget* parent) {
  QLabel* label = plainLabel(text, font, colour, parent);
  const QFontMetricsF metrics(font);
  label->setMaximumHeight(qCeil(metrics.lineSpacing() * most));
  return label;
}

QWidget* spinnerRow(const QString& text, QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* layout = row(6);
  holder->setLayout(layout);
  layout->addWidget(new Spinner(14, holder), 0, Qt::AlignVCenter);
  layout->addWidget(plainLabel(text, Typography::sans(13), Palette::inkSoft(), holder), 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return holder;
}

}  // namespace

CardView::Body CardView::bodyFor(CardModel::Mode mode, Kind kind) {
  switch (mode) {
    case CardModel::Mode::Ask:
      return Body::Ask;
    case CardModel::Mode::Saved:
      return Body::Saved;
    case CardModel::Mode::Lookup:
      break;
  }
  return kind == Kind::Sentence ? Body::Sentence : Body::Lookup;
}

int CardView::widthFor(CardModel::Mode mode, Kind kind) {
  return mode == CardModel::Mode::Ask || kind == Kind::Sentence ? 460 : 380;
}

CardView::CardView(CardModel& model, Services services, std::function<void()> close, bool inlineCard, QWidget* parent)
    : QWidget(parent), model_(model), services_(services), close_(std::move(close)), inline_(inlineCard) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::StrongFocus);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, Palette::ink());
  pal.setColor(QPalette::Window, Palette::page());
  pal.setColor(QPalette::Base, Palette::page());
  pal.setColor(QPalette::Text, Palette::ink());
  setPalette(pal);
  frame_ = new QVBoxLayout(this);
  const int padding = inline_ ? 0 : kPadding;
  frame_->setContentsMargins(padding, padding, padding, padding);
  frame_->setSpacing(0);

  if (!inline_) {
    Elevation* elevation = elevationOf(this);
    elevation->setLayers(Elevations::lift());
    elevation->setRadius(kRadius);
  }

  // A change of mode is announced as a change of the saved item too (what
  // the card offers for a saved text follows the mode): that one rebuilds.
  const auto refresh = [this] { rebuild(); };
  connect(&model_, &CardModel::translationChanged, this, refresh);
  connect(&model_, &CardModel::translationNoteChanged, this, refresh);
  connect(&model_, &CardModel::languageNoteChanged, this, refresh);
  connect(&model_, &CardModel::refusalChanged, this, refresh);
  connect(&model_, &CardModel::pageNudgeChanged, this, refresh);
  connect(&model_, &CardModel::savedChanged, this, refresh);
  connect(&model_, &CardModel::turnsChanged, this, [this] {
    if (body_ == Body::Ask && turnsColumn_ != nullptr) {
      rebuildConversation();
    } else {
      rebuild();
    }
  });
  connect(&model_, &CardModel::questionChanged, this, [this] {
    if (field_ != nullptr && field_->text() != model_.question()) field_->setText(model_.question());
    refreshSend();
  });
  rebuild();
}

CardView::~CardView() = default;

void CardView::clearPieces() {
  title_ = translationText_ = sourceText_ = countText_ = refusal_ = nullptr;
  nudge_ = suggestions_ = savedItem_ = nullptr;
  save_ = library_ = ask_ = nullptr;
  listen_ = send_ = nullptr;
  field_ = nullptr;
  conversation_ = nullptr;
  turnsColumn_ = nullptr;
}

void CardView::rebuild() {
  const bool hadFocus = content_ != nullptr && content_->isAncestorOf(QApplication::focusWidget());
  if (content_ != nullptr) {
    // Deleted later: the press that led here may be a button's own signal.
    content_->hide();
    frame_->removeWidget(content_);
    content_->deleteLater();
  }
  clearPieces();
  body_ = bodyFor(model_.mode(), model_.kind());
  if (!inline_) setFixedWidth(widthFor(model_.mode(), model_.kind()));
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kRowSpacing);
  QWidget* built = nullptr;
  switch (body_) {
    case Body::Lookup:
      built = lookupBody(content);
      break;
    case Body::Sentence:
      built = sentenceBody(content);
      break;
    case Body::Ask:
      built = askBody(content);
      break;
    case Body::Saved:
      built = savedBody(content);
      break;
  }
  if (built != nullptr) column->addWidget(built);
  content_ = content;
  frame_->addWidget(content_);
  content_->show();
  if (body_ == Body::Ask && field_ != nullptr) {
    field_->setFocus();
  } else if (hadFocus || hasFocus()) {
    setFocus();
  }
  updateGeometry();
  emit contentChanged();
}

QWidget* CardView::divider(QWidget* parent) {
  auto* line = new RoundedGround(Palette::hairline(), 0, parent);
  line->setFixedHeight(1);
  return line;
}

QAbstractButton* CardView::listenButtonFor(QWidget* parent) {
  auto* button = new SymbolButton(QStringLiteral("speaker.wave.2"), 13, Palette::ink(), Palette::fill(), 32,
                                  QStringLiteral("Listen"), parent);
  // No voice for the text's language: no button.
  button->setVisible(services_.speaker.canSay(model_.selection().text));
  connect(button, &QAbstractButton::clicked, this, [this] { services_.speaker.say(model_.selection().text); });
  listen_ = button;
  return button;
}

QAbstractButton* CardView::closeButtonFor(QWidget* parent) {
  auto* button = new SymbolButton(QStringLiteral("xmark"), 12, Palette::inkMuted(), Qt::transparent, 32,
                                  QStringLiteral("Close"), parent);
  connect(button, &QAbstractButton::clicked, this, [this] { close_(); });
  return button;
}

PillButton* CardView::askButtonFor(QWidget* parent) {
  auto* button = new PillButton(QStringLiteral("Ask Dravin"), PillButton::Kind::Secondary, 40, parent);
  button->setSymbol(QStringLiteral("sparkles"));
  button->setTrailing(new KeyHint(QStringLiteral("Tab"), false));
  button->setFocusPolicy(Qt::NoFocus);
  needsNetwork(button, services_.connectivity);
  connect(button, &QAbstractButton::clicked, &model_, &CardModel::startAsking);
  ask_ = button;
  return button;
}

PillButton* CardView::savedAlready(QWidget* parent) {
  auto* button = new PillButton(QStringLiteral("In your Library"), PillButton::Kind::Outline, 40, parent);
  button->setSymbol(QStringLiteral("checkmark"));
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QAbstractButton::clicked, this, [this] { openSaved(); });
  library_ = button;
  return button;
}

void CardView::openSaved() {
  QPointer<CardView> self(this);
  const std::optional<Saved> saved = model_.saved();
  model_.openLibrary()(saved);
  if (self) close_();
}

QWidget* CardView::saveButtonFor(const QString& title, QWidget* parent) {
  if (model_.alreadySaved()) return savedAlready(parent);
  auto* button = new PillButton(title, PillButton::Kind::Primary, 40, parent);
  button->setTrailing(new KeyHint(QStringLiteral("\u23CE"), true));
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QAbstractButton::clicked, &model_, &CardModel::save);
  save_ = button;
  return button;
}

QWidget* CardView::refusalLine(QWidget* parent) {
  if (!model_.refusal()) return nullptr;
  refusal_ = plainLabel(*model_.refusal(), Typography::sans(12), Palette::red(), parent);
  return refusal_;
}

QWidget* CardView::translationBlock(qreal size, QWidget* parent) {
  auto* block = new QWidget(parent);
  auto* column = new QVBoxLayout(block);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  if (model_.languageNote()) {
    auto* noteRow = row(6);
    noteRow->addWidget(new SymbolMark(QStringLiteral("info.circle"), 12, Palette::inkMuted(), block), 0, Qt::AlignTop);
    noteRow->addWidget(plainLabel(*model_.languageNote(), Typography::sans(12), Palette::inkMuted(), block), 1);
    column->addLayout(noteRow);
    column->addSpacing(4);
  }
  if (model_.translation()) {
    translationText_ = plainLabel(*model_.translation(), Typography::sans(size, QFont::Medium), Palette::ink(), block);
    translationText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(translationText_);
    column->addWidget(plainLabel(QStringLiteral("On-device translation"), Typography::sans(12), Palette::inkMuted(), block));
  } else if (model_.translationNote()) {
    column->addWidget(plainLabel(*model_.translationNote(), Typography::sans(14), Palette::inkSoft(), block));
  } else {
    column->addWidget(spinnerRow(QStringLiteral("Translating"), block));
  }
  return block;
}

QWidget* CardView::sourceRow(QWidget* parent) {
  auto* holder = new QWidget(parent);
  auto* layout = row(8);
  holder->setLayout(layout);
  layout->addWidget(new SourceBadge(model_.selection().source, 18, services_.sites, holder), 0, Qt::AlignVCenter);
  sourceText_ = oneLine(CardTexts::sourceLine(model_.selection().source), Typography::sans(13), Palette::inkSoft(), holder);
  layout->addWidget(sourceText_, 1, Qt::AlignVCenter);
  if (const std::optional<QString> count = CardTexts::lookupCountLine(model_.lookupCount())) {
    layout->addWidget(fixedLine(QStringLiteral("\u00B7"), Typography::sans(13), Palette::unread(), holder), 0,
                      Qt::AlignVCenter);
    countText_ = fixedLine(*count, Typography::sans(13), Palette::inkSoft(), holder);
    layout->addWidget(countText_, 0, Qt::AlignVCenter);
  } else {
    layout->addStretch(0);
  }
  return holder;
}

QWidget* CardView::pageNudgeFor(QWidget* parent) {
  const std::optional<CardModel::PageNudge> nudge = model_.pageNudge();
  if (inline_ || !nudge) return nullptr;
  auto* ground = new RoundedGround(Palette::forest(), 12, parent);
  auto* column = new QVBoxLayout(ground);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(10);
  column->addWidget(plainLabel(QStringLiteral("You've stopped %1 times on this page.").arg(nudge->stops),
                               Typography::display(17), Qt::white, ground));
  column->addWidget(plainLabel(QStringLiteral("Dravin can rewrite it at your level, in short sections."),
                               Typography::sans(13), Palette::greenTint(), ground));
  auto* buttons = row(8);
  auto* read = new PillButton(QStringLiteral("Read it in Dravin"), PillButton::Kind::Outline, 32, ground);
  read->setFocusPolicy(Qt::NoFocus);
  const QUrl page = nudge->url;
  connect(read, &QAbstractButton::clicked, this, [this, page] {
    QPointer<CardView> self(this);
    model_.readPage(page);
    if (self) close_();
  });
  auto* dismiss = new TextButton(QStringLiteral("Not now"), Typography::sans(13, QFont::DemiBold), Palette::greenTint(),
                                 ground);
  connect(dismiss, &QAbstractButton::clicked, this, [this] { model_.setPageNudgeDismissed(true); });
  buttons->addWidget(read);
  buttons->addWidget(dismiss);
  buttons->addStretch(1);
  column->addLayout(buttons);
  nudge_ = ground;
  return ground;
}

QWidget* CardView::lookupBody(QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kRowSpacing);

  auto* header = row(8);
  title_ = lines(model_.selection().text, Typography::display(model_.kind() == Kind::Word ? 30 : 24), Palette::ink(), 3,
                 body);
  header->addWidget(title_, 1, Qt::AlignTop);
  header->addSpacing(8);
  header->addWidget(listenButtonFor(body), 0, Qt::AlignTop);
  header->addWidget(closeButtonFor(body), 0, Qt::AlignTop);
  column->addLayout(header);
  column->addWidget(translationBlock(20, body));
  column->addWidget(sourceRow(body));
  column->addWidget(divider(body));
  if (QWidget* refusal = refusalLine(body)) column->addWidget(refusal);
  auto* buttons = row(8);
  buttons->addWidget(askButtonFor(body));
  buttons->addStretch(1);
  buttons->addWidget(saveButtonFor(QStringLiteral("Save"), body));
  column->addLayout(buttons);
  if (QWidget* nudge = pageNudgeFor(body)) column->addWidget(nudge);
  return body;
}

QWidget* CardView::sentenceBody(QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kRowSpacing);

  auto* header = row(8);
  auto* tag = new RoundedGround(Palette::purpleTint(), -1, body);
  auto* tagLayout = new QHBoxLayout(tag);
  tagLayout->setContentsMargins(10, 0, 10, 0);
  tagLayout->addWidget(fixedLine(QStringLiteral("Sentence"), Typography::sans(12, QFont::Bold), Palette::purple(), tag));
  tag->setFixedHeight(24);
  header->addWidget(tag, 0, Qt::AlignVCenter);
  sourceText_ = oneLine(CardTexts::fromLine(model_.selection().source), Typography::sans(13), Palette::inkSoft(), body);
  header->addWidget(sourceText_, 1, Qt::AlignVCenter);
  header->addWidget(listenButtonFor(body), 0, Qt::AlignVCenter);
  header->addWidget(closeButtonFor(body), 0, Qt::AlignVCenter);
  column->addLayout(header);
  column->addWidget(translationBlock(16, body));
  column->addWidget(divider(body));
  if (QWidget* refusal = refusalLine(body)) column->addWidget(refusal);
  auto* buttons = row(8);
  buttons->addWidget(askButtonFor(body));
  buttons->addStretch(1);
  buttons->addWidget(saveButtonFor(QStringLiteral("Save sentence"), body));
  column->addLayout(buttons);
  return body;
}

QWidget* CardView::askBody(QWidget* parent) {
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kRowSpacing);

  auto* header = row(8);
  auto* about = new QVBoxLayout;
  about->setSpacing(6);
  const bool sentence = model_.kind() == Kind::Sentence;
  title_ = lines(model_.selection().text, Typography::display(sentence ? 17 : 22), Palette::ink(), sentence ? 3 : 2, body);
  about->addWidget(title_);
  if (model_.translation()) {
    translationText_ = lines(*model_.translation(), Typography::sans(14), Palette::ink(), 2, body);
    about->addWidget(translationText_);
  }
  sourceText_ = oneLine(CardTexts::fromLine(model_.selection().source), Typography::sans(12), Palette::inkSoft(), body);
  about->addWidget(sourceText_);
  header->addLayout(about, 1);
  header->addSpacing(8);
  if (!model_.saved()) {
    auto* save = new PillButton(QStringLiteral("Save"), PillButton::Kind::Primary, 32, body);
    save->setTrailing(new KeyHint(QStringLiteral("Ctrl+\u23CE"), true));
    save->setFocusPolicy(Qt::NoFocus);
    connect(save, &QAbstractButton::clicked, &model_, &CardModel::save);
    save_ = save;
    header->addWidget(save, 0, Qt::AlignTop);
  }
  header->addWidget(closeButtonFor(body), 0, Qt::AlignTop);
  column->addLayout(header);
  column->addWidget(divider(body));

  conversation_ = new QScrollArea(body);
  conversation_->setFrameShape(QFrame::NoFrame);
  conversation_->setWidgetResizable(true);
  conversation_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  conversation_->viewport()->setAutoFillBackground(false);
  conversation_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  auto* turns = new QWidget;
  turnsColumn_ = new QVBoxLayout(turns);
  turnsColumn_->setContentsMargins(0, 0, 0, 0);
  turnsColumn_->setSpacing(kRowSpacing);
  conversation_->setWidget(turns);
  // The scroll area paints its widget's ground; the card's shows through.
  turns->setAutoFillBackground(false);
  column->addWidget(conversation_);
  rebuildConversation();

  auto* input = new QVBoxLayout;
  input->setSpacing(8);
  if (model_.selection().paragraph) {
    input->addWidget(plainLabel(QStringLiteral("Dravin read the paragraph around your selection"), Typography::sans(12),
                                Palette::inkMuted(), body));
  }
  auto* capsule = new Capsule(body);
  auto* fieldRow = new QHBoxLayout(capsule);
  fieldRow->setContentsMargins(18, 4, 4, 4);
  fieldRow->setSpacing(8);
  field_ = new FollowUpField(capsule);
  field_->setPlaceholderText(QStringLiteral("Ask a follow-up"));
  field_->setFont(Typography::sans(14));
  field_->setFrame(false);
  field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  field_->setText(model_.question());
  connect(field_, &QLineEdit::textEdited, &model_, &CardModel::setQuestion);
  connect(field_, &QLineEdit::returnPressed, this, [this] { model_.ask(); });
  fieldRow->addWidget(field_, 1);
  send_ = new SymbolButton(QStringLiteral("arrow.up"), 13, Qt::white, Palette::ink(), 30, QStringLiteral("Send"), capsule);
  connect(send_, &QAbstractButton::clicked, this, [this] { model_.ask(); });
  fieldRow->addWidget(send_);
  input->addWidget(capsule);
  column->addLayout(input);
  refreshSend();
  return body;
}

void CardView::rebuildConversation() {
  if (turnsColumn_ == nullptr || conversation_ == nullptr) return;
  QWidget* turns = conversation_->widget();
  while (QLayoutItem* item = turnsColumn_->takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  suggestions_ = nullptr;
  for (const CardModel::Turn& turn : model_.turns()) {
    auto* questionRow = new QHBoxLayout;
    questionRow->addStretch(1);
    auto* bubble = new RoundedGround(Palette::fill(), 14, turns);
    auto* bubbleLayout = new QVBoxLayout(bubble);
    bubbleLayout->setContentsMargins(12, 9, 12, 9);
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
      turnsColumn_->addWidget(new AnswerText(*turn.answer, turns));
    } else if (turn.failed) {
      turnsColumn_->addWidget(plainLabel(*turn.failed, Typography::sans(13), Palette::inkSoft(), turns));
    } else {
      turnsColumn_->addWidget(spinnerRow(QStringLiteral("Writing an answer"), turns));
    }
  }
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

  // As tall as the conversation up to 360 px; then it scrolls, showing its end.
  turns->adjustSize();
  const int width = widthFor(CardModel::Mode::Ask, model_.kind()) - 2 * (inline_ ? 0 : kPadding);
  const int wanted = turnsColumn_->hasHeightForWidth() ? turnsColumn_->totalHeightForWidth(width)
                                                       : turns->sizeHint().height();
  conversation_->setFixedHeight(std::min(wanted, kConversationHeight));
  QPointer<QScrollArea> area(conversation_);
  QTimer::singleShot(0, this, [area] {
    if (area) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  });
  refreshSend();
  updateGeometry();
  emit contentChanged();
}

QWidget* CardView::savedBody(QWidget* parent) {
  if (!model_.saved()) return nullptr;
  auto* body = new QWidget(parent);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kRowSpacing);
  auto* header = row(8);
  header->addWidget(new SymbolMark(QStringLiteral("checkmark.circle.fill"), 18, Palette::done(), body), 0,
                    Qt::AlignVCenter);
  header->addWidget(fixedLine(QStringLiteral("Saved to your Library"), Typography::sans(14, QFont::DemiBold),
                               Palette::green(), body),
                    0, Qt::AlignVCenter);
  header->addStretch(1);
  header->addWidget(closeButtonFor(body), 0, Qt::AlignVCenter);
  column->addLayout(header);
  savedItem_ = new SavedEntry(*model_.saved(), true, services_.store, body);
  column->addWidget(savedItem_);
  auto* buttons = row(8);
  buttons->addStretch(1);
  auto* open = new PillButton(QStringLiteral("Open in Dravin"), PillButton::Kind::Secondary, 34, body);
  open->setFocusPolicy(Qt::NoFocus);
  connect(open, &QAbstractButton::clicked, this, [this] { openSaved(); });
  library_ = open;
  buttons->addWidget(open);
  column->addLayout(buttons);
  return body;
}

void CardView::refreshSend() {
  if (send_ == nullptr) return;
  const bool empty = trimSpacesAndTabs(model_.question()).isEmpty();
  send_->setEnabled(!empty && !model_.isAnswering());
}

void CardView::defaultAction() {
  switch (body_) {
    case Body::Lookup:
    case Body::Sentence:
      if (model_.alreadySaved()) {
        openSaved();
      } else {
        model_.save();
      }
      return;
    case Body::Saved:
      openSaved();
      return;
    case Body::Ask:
      return;
  }
}

void CardView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
    close_();
    return;
  }
  if (enter && mods == Qt::ControlModifier && body_ == Body::Ask) {
    if (!model_.saved()) model_.save();
    return;
  }
  if (enter && mods == Qt::NoModifier) {
    defaultAction();
    return;
  }
  if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier && focusNextPrevChild(true)) return;
  QWidget::keyPressEvent(event);
}

bool CardView::focusNextPrevChild(bool next) {
  // Tab asks from the lookup and sentence bodies, whatever has the focus.
  if (next && (body_ == Body::Lookup || body_ == Body::Sentence)) {
    if (ask_ != nullptr && ask_->isEnabled()) model_.startAsking();
    return true;
  }
  return QWidget::focusNextPrevChild(next);
}

void CardView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  model_.prepareTranslation();
  if (appeared_) return;
  appeared_ = true;
  if (inline_ || !Motion::animates()) return;
  // Springs from 96 % and transparent to its full size, about its top-left corner.
  elevationOf(this)->setScale(0.96);
  elevationOf(this)->setOpacity(0);
  appear_ = new Spring(0.22, this);
  connect(appear_, &Spring::moved, this, [this](qreal progress) {
    Elevation* elevation = elevationOf(this);
    elevation->setScale(0.96 + 0.04 * progress);
    elevation->setOpacity(progress);
  });
  appear_->moveTo(1);
}

void CardView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(inline_ ? QPen(Qt::NoPen) : QPen(Palette::hairline(), 1));
  p.setBrush(Palette::page());
  p.drawRoundedRect(r, kRadius, kRadius);
}

}  // namespace dravin
