/*
 * Builds what the reader's side panel shows at the end of a section and while the next part is
 * being made. In the section break, state runs in a circle: a model signal leads to rebuild(),
 * which copies the model's content, drops the old body and builds a new one, and a click goes back
 * to the model through run() or an answer. Widgets handed out by the panel's accessors therefore
 * last only until the next rebuild. The maker's rows work differently: they are built once and
 * restyled in place as the maker reports its step.
 */
#include "app/reader/SectionBreakPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/reader/ReaderModel.h"
#include "app/widgets/Motion.h"
#include "app/widgets/Offline.h"
#include "app/widgets/Palette.h"
#include "app/widgets/RingSpinner.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"
#include "core/reading/ReadingMaker.h"

namespace dravin {

namespace {

using F = LearnerModel::DifficultyFeedback;

// Renders the symbol at the parent's pixel ratio and gives the label 2 pixels of room on each
// side, so a symbol of size 13 sits centred in a 17 by 17 label.
QLabel* symbolLabel(const QString& name, qreal size, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(Symbols::pixmap(name, size, colour, parent->devicePixelRatioF()));
  label->setFixedSize(qRound(size) + 4, qRound(size) + 4);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// A picture of the look, scaled to fit a square.
QLabel* pictureLabel(const QString& name, int side, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedSize(side, side);
  label->setAlignment(Qt::AlignCenter);
  // A name with no picture leaves an empty label of the same fixed size, so the layout below
  // doesn't move.
  if (Pictures::exists(name)) {
    label->setPixmap(Pictures::pixmap(name, QSizeF(side, side), parent->devicePixelRatioF()));
  }
  label->setAccessibleName(QString());
  return label;
}

// A button drawn as plain text.
class TextButton : public QAbstractButton {
 public:
  TextButton(const QString& text, const QFont& font, const QColor& colour, QWidget* parent)
      : QAbstractButton(parent), colour_(colour) {
    setText(text);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    // Takes focus from the Tab key but not from a click.
    setFocusPolicy(Qt::TabFocus);
  }
  QSize sizeHint() const override {
    // Leaves 8 pixels beside the text and 5 above and below it, which widens the clickable area
    // beyond the letters.
    const QFontMetrics m(font());
    return QSize(m.horizontalAdvance(text()) + 16, m.height() + 10);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    QColor c = colour_;
    // No ground is painted, so the press can show only in the text, drawn at 70 % while down.
    if (isDown()) c.setAlphaF(0.7f);
    p.setPen(c);
    p.drawText(rect(), Qt::AlignCenter, text());
  }

 private:
  QColor colour_;
};

// A capsule button of the difficulty question.
class CapsuleButton : public QAbstractButton {
 public:
  CapsuleButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFont(Typography::sans(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(34);
    // Takes any width offered, so the three answers can share the row evenly, while the height
    // stays at the hint's 34.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QFontMetrics m(font());
    return QSize(m.horizontalAdvance(text()) + 24, 34);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the 1 pixel outline inside the widget. At a height of 34 the box
    // is 33 high and the radius 16.5, which makes the ends full half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Palette::hairline(), 1));
    p.setBrush(isDown() ? Palette::fill() : Palette::page());
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(Palette::ink());
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
  }
};

}  // namespace

// The large button.

BreakButton::BreakButton(const SectionBreakContent::Button& button, QWidget* parent)
    : QAbstractButton(parent), button_(button) {
  // paintEvent() draws from button_ and not from this text; it is set so that accessibility has a
  // name for the button, with the subtitle as its description.
  setText(button.title);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleDescription(button.subtitle);
}

// Measures with the same two fonts and the same gap of 2 that paintEvent() uses. Change them
// together, or the text no longer fits the 13 pixels of padding above and below.
QSize BreakButton::sizeHint() const {
  const QFontMetrics title(Typography::sans(15, QFont::Bold));
  const QFontMetrics subtitle(Typography::sans(12, QFont::Medium));
  return QSize(280, 13 + title.height() + 2 + subtitle.height() + 13);
}

void BreakButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool primary = button_.primary;
  if (isDown()) {
    // Moves the origin to the centre, scales, and moves it back, so the button shrinks evenly.
    // Scaling alone would pull it towards the top left corner. At a width of 280, 2.8 pixels open
    // up on each side.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(0.98, 0.98);
    p.translate(-width() / 2.0, -height() / 2.0);
    p.setOpacity(0.9);
  }
  QPainterPath ground;
  ground.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  p.fillPath(ground, primary ? Palette::ink() : Palette::page());
  if (!primary) {
    p.setPen(QPen(Palette::hairline(), 1));
    p.drawPath(ground);
  }
  const QColor text = primary ? QColor(Qt::white) : Palette::ink();
  QColor sub = primary ? QColor(Qt::white) : Palette::inkSoft();
  if (primary) sub.setAlphaF(0.7f);
  const qreal ratio = devicePixelRatioF();
  // Text starts at the left margin of 16, or at 43 (16 + 15 + 12) when a leading symbol comes
  // first.
  qreal x = 16;
  if (!primary) {
    const QPixmap symbol = Symbols::pixmap(button_.symbol, 15, Palette::purple(), ratio);
    p.drawPixmap(QPointF(x, (height() - 15) / 2.0), symbol);
    x += 15 + 12;
  }
  const QFont titleFont = Typography::sans(15, QFont::Bold);
  const QFont subFont = Typography::sans(12, QFont::Medium);
  const QFontMetrics tm(titleFont);
  const QFontMetrics sm(subFont);
  // Keeps the right margin of 16, the widest trailing symbol (14) and a gap of 12 free of text. At
  // a width of 280 the text ends at 238, leaving 222 pixels for a primary button and 195 for
  // another; longer text is elided.
  const qreal right = width() - 16 - 14 - 12;
  // Centres the two lines as one block, so they stay in the middle if the layout makes the button
  // taller than its hint.
  const qreal top = (height() - (tm.height() + 2 + sm.height())) / 2.0;
  p.setFont(titleFont);
  p.setPen(text);
  p.drawText(QRectF(x, top, right - x, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             tm.elidedText(button_.title, Qt::ElideRight, int(right - x)));
  p.setFont(subFont);
  p.setPen(sub);
  p.drawText(QRectF(x, top + tm.height() + 2, right - x, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             sm.elidedText(button_.subtitle, Qt::ElideRight, int(right - x)));
  // A primary button carries its own symbol at the trailing end; the others have already drawn
  // theirs in front and end in a chevron.
  const QString trailing = primary ? button_.symbol : QStringLiteral("chevron.right");
  const qreal side = primary ? 14 : 12;
  const QPixmap end = Symbols::pixmap(trailing, side, primary ? QColor(Qt::white) : Palette::inkMuted(), ratio);
  p.drawPixmap(QPointF(width() - 16 - side, (height() - side) / 2.0), end);
}

// The panel.

SectionBreakPanel::SectionBreakPanel(ReaderModel& model, const Connectivity& connectivity, QWidget* parent)
    : QWidget(parent), model_(model), connectivity_(connectivity), column_(new QVBoxLayout(this)) {
  column_->setContentsMargins(24, 28, 24, 24);
  column_->setSpacing(0);
  connect(&model_, &ReaderModel::difficultyChanged, this, &SectionBreakPanel::rebuild);
  connect(&model_, &ReaderModel::partFailureChanged, this, &SectionBreakPanel::rebuild);
  connect(&model_, &ReaderModel::countsChanged, this, &SectionBreakPanel::rebuild);
  // Return takes the primary button of whichever situation shows.
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    // Qt treats Return and the keypad's Enter as two keys, so each gets a shortcut. The window
    // context lets them work wherever the focus is in the window.
    auto* shortcut = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
      // Reads primary_ at the moment of the key press, so these shortcuts, made once, keep working
      // after the body and its buttons are replaced. A disabled or hidden button is not clicked.
      if (primary_ && primary_->isEnabled() && primary_->isVisible()) primary_->click();
    });
  }
  rebuild();
}

// Replaces the whole body instead of updating parts of it, so every widget agrees with the one
// copy of the content taken here.
void SectionBreakPanel::rebuild() {
  content_ = model_.sectionBreak();
  if (body_) {
    // A rebuild can start from a click on a button inside this very body, so the body must outlive
    // the current call: it is hidden at once, which frees its place in the column, and deleted
    // later by the event loop.
    body_->hide();
    body_->deleteLater();
  }
  // These pointers lead into the body being dropped. The ones whose widget is not built again
  // below, such as the reply or the failure, must stay null.
  buttons_.clear();
  difficulty_.clear();
  primary_ = nullptr;
  last_ = nullptr;
  reply_ = nullptr;
  failure_ = nullptr;
  body_ = new QWidget(this);
  auto* col = new QVBoxLayout(body_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  col->addWidget(pictureLabel(content_.art, 120, body_), 0, Qt::AlignHCenter);
  col->addSpacing(12);
  auto* headline = plainLabel(content_.headline, Typography::sans(28, QFont::Bold), Palette::ink(), body_);
  headline->setAlignment(Qt::AlignCenter);
  headline->setWordWrap(true);
  col->addWidget(headline);
  col->addSpacing(4);
  auto* subline = plainLabel(content_.subline, Typography::sans(14, QFont::Medium), Palette::inkSoft(), body_);
  subline->setAlignment(Qt::AlignCenter);
  subline->setWordWrap(true);
  // Caps the subline at two lines of its own font, with 2 pixels to spare; a longer text gets no
  // more height.
  subline->setMaximumHeight(QFontMetrics(subline->font()).lineSpacing() * 2 + 2);
  col->addWidget(subline);
  col->addSpacing(22);

  auto* figures = new QWidget(body_);
  auto* rows = new QVBoxLayout(figures);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(12);
  for (const auto& figure : content_.figures) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* symbol = symbolLabel(figure.symbol, 13, Palette::inkSoft(), figures);
    // One width for all symbols makes the figures' texts start at the same x, whatever each
    // symbol's size.
    symbol->setFixedWidth(18);
    row->addWidget(symbol);
    auto* text = plainLabel(figure.text, Typography::sans(14, QFont::DemiBold), Palette::ink(), figures);
    text->setWordWrap(false);
    row->addWidget(text);
    row->addStretch();
    rows->addLayout(row);
  }
  // Centres the group as a whole, while the rows inside it stay aligned to the left.
  col->addWidget(figures, 0, Qt::AlignHCenter);

  // The block and its spacing appear while the question is open and after it is answered; in any
  // other case neither takes up room.
  if (model_.asksDifficulty() || model_.answeredDifficulty()) {
    col->addSpacing(22);
    col->addWidget(difficultyBlock());
  }
  if (const auto& failure = model_.partFailure()) {
    col->addSpacing(16);
    failure_ = plainLabel(*failure, Typography::sans(13), Palette::red(), body_);
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setWordWrap(true);
    col->addWidget(failure_);
  }

  col->addSpacing(26);
  for (const auto& button : content_.buttons) {
    auto* big = new BreakButton(button, body_);
    if (button.needsNetwork) needsNetwork(big, connectivity_);
    // Copied because the loop's button refers into content_, which the next rebuild overwrites;
    // the click handler must not hold a reference to it.
    const auto action = button.action;
    connect(big, &QAbstractButton::clicked, this, [this, action] { run(action); });
    buttons_ << big;
    // Gives Return its target. If several buttons were marked primary, the last one would take it.
    if (button.primary) primary_ = big;
    col->addWidget(big);
    col->addSpacing(10);
    // The count is already 1 once the first button is added, so the note lands right below that
    // button and appears once. Without buttons it is not shown.
    if (content_.note && buttons_.size() == 1) {
      auto* note = plainLabel(*content_.note, Typography::sans(12.5, QFont::Medium), Palette::inkMuted(), body_);
      note->setAlignment(Qt::AlignCenter);
      note->setWordWrap(true);
      col->addWidget(note);
      col->addSpacing(10);
    }
  }
  col->addSpacing(6);
  auto* last = new TextButton(content_.last, Typography::sans(14, QFont::DemiBold), Palette::inkSoft(), body_);
  // Whatever text the content gives this last button, it runs Close.
  connect(last, &QAbstractButton::clicked, this, [this] { run(SectionBreakContent::Action::Close); });
  last_ = last;
  col->addWidget(last, 0, Qt::AlignHCenter);
  col->addStretch();
  column_->addWidget(body_);
  // A child made under a parent that is already visible starts hidden in Qt, which is the case on
  // each rebuild while the panel shows.
  body_->show();
}

// Returns either the reply or the question with its three buttons, so at most one of reply_ and
// difficulty_ is filled; a given answer wins over the question. Needs the new body_ to exist,
// since it becomes the block's parent.
QWidget* SectionBreakPanel::difficultyBlock() {
  auto* block = new QWidget(body_);
  auto* col = new QVBoxLayout(block);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  if (const auto answered = model_.answeredDifficulty()) {
    auto* row = new QWidget(block);
    // The name is what the style sheet below selects, which keeps the white rounded ground on this
    // row and off the labels inside it.
    row->setObjectName(QStringLiteral("reply"));
    row->setAutoFillBackground(false);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(10);
    const QString symbol = *answered == F::Easy    ? QStringLiteral("arrow.up")
                           : *answered == F::Right ? QStringLiteral("checkmark")
                                                   : QStringLiteral("arrow.down");
    auto* circle = new QLabel(row);
    circle->setFixedSize(30, 30);
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels, 60 by 60 at a ratio of 2. With the ratio set on the pixmap, the
    // drawing below can use the logical 30 by 30.
    QPixmap disc(QSize(30, 30) * ratio);
    disc.setDevicePixelRatio(ratio);
    disc.fill(Qt::transparent);
    {
      // The painter lives in its own scope so that it has finished with the pixmap before the
      // label takes it.
      QPainter p(&disc);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(Palette::greenTint());
      p.drawEllipse(QRectF(0, 0, 30, 30));
      // 8.5 is (30 - 13) / 2, which centres the 13 pixel symbol on the disc.
      p.drawPixmap(QPointF(8.5, 8.5), Symbols::pixmap(symbol, 13, Palette::forest(), ratio));
    }
    circle->setPixmap(disc);
    line->addWidget(circle, 0, Qt::AlignTop);
    reply_ = plainLabel(model_.reply(*answered), Typography::sans(13.5, QFont::DemiBold), Palette::ink(), row);
    reply_->setWordWrap(true);
    line->addWidget(reply_, 1);
    row->setStyleSheet(QStringLiteral("#reply { background: white; border-radius: 14px; }"));
    col->addWidget(row);
    return block;
  }
  auto* question = plainLabel(QStringLiteral("How was the level?"), Typography::sans(13, QFont::DemiBold), Palette::ink(), block);
  question->setWordWrap(false);
  question->setAlignment(Qt::AlignCenter);
  col->addWidget(question);
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  const std::array<std::pair<F, const char*>, 3> answers{
      {{F::Easy, "Too easy"}, {F::Right, "Just right"}, {F::Hard, "Too hard"}}};
  for (const auto& [answer, label] : answers) {
    auto* button = new CapsuleButton(QString::fromLatin1(label), block);
    // The handler runs long after the local array is gone, so it keeps the answer by value.
    const F chosen = answer;
    // Nothing in the block changes here. The reply takes the question's place when the model emits
    // difficultyChanged and the panel rebuilds.
    connect(button, &QAbstractButton::clicked, this, [this, chosen] { model_.answerDifficulty(chosen); });
    difficulty_ << button;
    row->addWidget(button, 1);
  }
  col->addLayout(row);
  return block;
}

// Turns a button's action into calls on the model. The panel neither closes nor swaps itself; that
// follows from what the model does.
void SectionBreakPanel::run(SectionBreakContent::Action action) {
  switch (action) {
    case SectionBreakContent::Action::ContinueToPart:
      model_.continueToNextPart();
      return;
    case SectionBreakContent::Action::ContinueReading:
      model_.next();
      return;
    case SectionBreakContent::Action::Reflect:
      // Resets the answer before the switch, so the reflection doesn't open on text kept from
      // before.
      model_.setAnswer(QString());
      model_.setPanel(ReaderModel::Panel::Reflect);
      return;
    case SectionBreakContent::Action::Close:
      // Must come first, because the level rises read next decide how to close: with none the
      // window closes now, otherwise the model is told to close after they have been shown.
      model_.checkLevelUp();
      if (!model_.levelUps().empty()) {
        model_.setClosesAfterLevelUp(true);
        return;
      }
      model_.closeWindow();
      return;
  }
}

// The maker's steps.

MakerSteps::Row MakerSteps::rowState(int row, int step) {
  // With step 1, row 0 is Done, row 1 is Current and rows 2 and 3 are Later. A step equal to the
  // number of rows makes them all Done.
  if (row < step) return Row::Done;
  if (row == step) return Row::Current;
  return Row::Later;
}

MakerSteps::MakerSteps(const ReadingMaker& maker, QWidget* parent) : QWidget(parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(14);
  // Adds to both lists once per step, so the same index finds a row's indicator and its label in
  // follow().
  for (const QString& step : ReadingMaker::steps()) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* indicator = new QLabel(this);
    indicator->setFixedSize(18, 18);
    indicator->setAlignment(Qt::AlignCenter);
    row->addWidget(indicator);
    auto* label = plainLabel(step, Typography::sans(14, QFont::Medium), Palette::ink(), this);
    label->setWordWrap(false);
    row->addWidget(label, 1);
    indicators_ << indicator;
    labels_ << label;
    col->addLayout(row);
  }
  connect(&maker, &ReadingMaker::stepChanged, this, &MakerSteps::follow);
  // The signal reports only later changes, so the rows are first brought to the step the maker has
  // already reached.
  follow(maker.step());
}

void MakerSteps::follow(int step) {
  const qreal ratio = devicePixelRatioF();
  for (int i = 0; i < indicators_.size(); ++i) {
    QLabel* indicator = indicators_[i];
    // Clearing a label removes its pixmap but not its child widgets, so the spinner of an earlier
    // call has to be deleted, or it would keep turning over the tick.
    qDeleteAll(indicator->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    indicator->clear();
    QPalette p = labels_[i]->palette();
    switch (rowState(i, step)) {
      case Row::Done:
        indicator->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 16, Palette::done(), ratio));
        p.setColor(QPalette::WindowText, Palette::ink());
        break;
      case Row::Current: {
        // The spinner is a child laid over the emptied label, which owns it until the next call.
        // It needs its own show(), as the label may already be visible.
        auto* spinner = new RingSpinner(12, Palette::ink(), indicator);
        spinner->move(0, 0);
        spinner->show();
        p.setColor(QPalette::WindowText, Palette::ink());
        break;
      }
      case Row::Later:
        indicator->setPixmap(Symbols::pixmap(QStringLiteral("circle"), 16, Palette::track(), ratio));
        p.setColor(QPalette::WindowText, Palette::inkMuted());
        break;
    }
    // Only the text colour was changed in this copy of the palette; the label keeps the rest.
    labels_[i]->setPalette(p);
  }
}

// The next part being made.

MakingPart::MakingPart(const ReadingMaker& maker, QWidget* parent) : QWidget(parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(28, 32, 28, 28);
  col->setSpacing(14);
  col->addWidget(pictureLabel(QStringLiteral("V2DinoMagnify"), 96, this), 0, Qt::AlignLeft);
  auto* title = plainLabel(QString::fromLatin1(kTitle), Typography::sans(20, QFont::Bold), Palette::ink(), this);
  title->setWordWrap(true);
  col->addWidget(title);
  // Follows the maker by itself from here on, so this widget has nothing to update.
  steps_ = new MakerSteps(maker, this);
  col->addWidget(steps_);
  col->addWidget(plainLabel(QString::fromLatin1(kNote), Typography::sans(12), Palette::inkMuted(), this));
  col->addStretch();
}

}  // namespace dravin
