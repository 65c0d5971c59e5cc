/*
 * Builds the practice page and keeps it in step with a run. Four pages sit in one stacked layout,
 * for the start, the running card, the completion moment and the summary, and the stop prompt and
 * level-up dialog open over them. The run's state lives in session_; when model_ emits changed(),
 * follow() picks the page from screen(), makes the widgets it needs and brings both dialogs into
 * line. Buttons, the timer and the dialogs act on the session or the model instead of switching
 * pages, so follow() is the one place that turns state into a visible page. The start page is a
 * snapshot: buildStart() makes it anew from the records each time it is needed.
 */
#include "app/review/ReviewView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/review/CardKeys.h"
#include "app/review/LevelUpSheet.h"
#include "app/review/PracticeSummary.h"
#include "app/widgets/DebugScroll.h"
#include "app/widgets/Flame.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/PageHeader.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/ProgressLine.h"
#include "app/widgets/Surface.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/TwoUp.h"
#include "app/widgets/Typography.h"
#include "core/learner/LearnerStats.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/ReviewSignal.h"
#include "core/review/ReviewPassage.h"
#include "core/review/ReviewRules.h"
#include "core/review/ReviewScheduler.h"
#include "core/review/ReviewStreak.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/defaults/DeveloperSwitches.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

using ReviewPage::Screen;
using LearnerStats::Mastery;

// The two widths are upper limits and the margin lies outside them: with 32 on each side, the
// start column reaches its full 1040 once the viewport is 1104 wide, and below that it shrinks
// with the window.
constexpr int kPageWidth = 1040;
constexpr int kCardWidth = 680;
constexpr int kMargin = 32;

// A column at most `width` wide, centred in the page, inside a scroll area.
QScrollArea* centredScroll(QWidget* column, int width, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The holder's row is spacer, column, spacer. The column has stretch 1 against 0 for the
  // spacers, so it takes all the width up to its maximum and only then do the spacers share the
  // rest. buildStart() counts on the column being item 1 of this row.
  auto* holder = new QWidget(area);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(kMargin, 24, kMargin, 32);
  row->addStretch();
  column->setMaximumWidth(width);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  row->addWidget(column, 1, Qt::AlignTop);
  row->addStretch();
  area->setWidget(holder);
  return area;
}

// The bar's segments and the legend's dots both take their colour here, which is what lets a
// reader match one to the other. A value outside the enumeration falls through to the track
// colour.
QColor classColour(Mastery mastery) {
  switch (mastery) {
    case Mastery::Mastered: return Palette::forest();
    case Mastery::Learning: return Palette::progress();
    case Mastery::Due: return Palette::flameOuter();
    case Mastery::New_: return Palette::track();
  }
  return Palette::track();
}

// The two texts of a legend row; buildStart() also joins them into the row's accessible name.
struct ClassText {
  QString title;
  QString line;
};
ClassText classText(Mastery mastery) {
  switch (mastery) {
    case Mastery::Mastered: return {QStringLiteral("Mastered"), QStringLiteral("Next practice is 3+ weeks away")};
    case Mastery::Learning: return {QStringLiteral("Learning"), QStringLiteral("Coming back within 3 weeks")};
    case Mastery::Due: return {QStringLiteral("Due for practice"), QStringLiteral("Ready now, or missed last time")};
    case Mastery::New_: return {QStringLiteral("Not practiced yet"), QStringLiteral("Saved, not in practice yet")};
  }
  return {};
}

// The seven days of the streak card: each day's narrow weekday over its circle.
class WeekStrip : public QWidget {
 public:
  // The time is kept as given, so the ring around today does not move on while the widget lives; a
  // rebuilt start page brings a new strip with a new time.
  WeekStrip(QList<ReviewStreak::WeekDay> days, QDateTime now, Calendar calendar, QWidget* parent)
      : QWidget(parent), days_(std::move(days)), now_(std::move(now)), calendar_(std::move(calendar)) {
    setMinimumHeight(56);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return QSize(280, 56); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The width is always split by seven, whatever the length of the list. At the hinted 280 a
    // cell is 40 and the circle 30, set in by 5; at 210 a cell is 30 and the circle shrinks to 26,
    // so neighbours stay 4 apart.
    const qreal cell = width() / 7.0;
    const qreal circle = std::min<qreal>(30, cell - 4);
    const QLocale locale;
    painter.setFont(Typography::sans(11, QFont::Medium));
    for (int i = 0; i < days_.size(); ++i) {
      const auto& day = days_.at(i);
      const qreal x = i * cell;
      painter.setPen(Palette::inkMuted());
      painter.drawText(QRectF(x, 0, cell, 16), Qt::AlignCenter,
                       locale.dayName(day.day.date().dayOfWeek(), QLocale::NarrowFormat));
      // The weekday takes the top 16 and the circle starts at 22, so the largest one ends at 52,
      // inside the strip's height of 56.
      const QRectF box(x + (cell - circle) / 2, 22, circle, circle);
      QColor fill = Palette::fill();
      if (day.mark == ReviewStreak::DayMark::Reviewed) fill = QColor(253, 233, 218);
      if (day.mark == ReviewStreak::DayMark::Frozen) fill = Palette::blueTint();
      // The calendar decides what counts as the same day, so the ring follows the same calendar
      // the strip was given rather than a plain comparison of times.
      const bool today = calendar_.isSameDay(day.day, now_);
      painter.setBrush(fill);
      painter.setPen(today ? QPen(Palette::ink(), 1.5) : Qt::NoPen);
      // Half of the 1.5 pen lies outside the path it draws. The inset of 0.75 keeps today's ring
      // within the box, and days without a ring use it too so that all circles are equal in size.
      painter.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
      // Taking 28% off each side leaves 44% for the symbol, 13.2 in a circle of 30.
      const QRectF inner = box.adjusted(circle * 0.28, circle * 0.28, -circle * 0.28, -circle * 0.28);
      if (day.mark == ReviewStreak::DayMark::Reviewed) {
        const auto colours = Flame::coloursOf(true);
        // Today's ring may have left its pen set, so it is cleared before the flame is painted.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.outer);
        Symbols::paint(painter, QStringLiteral("flame.fill"), inner, colours.outer);
      } else if (day.mark == ReviewStreak::DayMark::Frozen) {
        Symbols::paint(painter, QStringLiteral("snowflake"), inner, Palette::blue());
      }
    }
  }

 private:
  QList<ReviewStreak::WeekDay> days_;
  QDateTime now_;
  Calendar calendar_;
};

// The saved words' classes as one capsule of segments.
class MasteryBar : public QWidget {
 public:
  MasteryBar(std::vector<std::pair<Mastery, int>> counts, QWidget* parent)
      : QWidget(parent), counts_(std::move(counts)) {
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // The segments are plain rectangles; this clip is what rounds the bar's two ends, with a
    // radius of 5 at the fixed height of 10.
    painter.setClipPath(capsule);
    // The ground goes down first and stays visible in the gaps between segments, and over the
    // whole bar when there are no words.
    painter.fillRect(rect(), Palette::fill());
    qreal x = 0;
    for (const auto& segment : ReviewPage::masteryBar(counts_, width())) {
      painter.fillRect(QRectF(x, 0, segment.width, height()), classColour(segment.mastery));
      // The 2 must equal the gap masteryBar() allows for when it shares out the width. With
      // another number here the last segment would end short of the bar's edge or be cut off by
      // it.
      x += segment.width + 2;
    }
  }

 private:
  std::vector<std::pair<Mastery, int>> counts_;
};

// Lays widgets side by side and, unless told otherwise, puts a spacer before the last one to push
// it to the right edge. The spacer counts as a layout item: of three widgets the last has index 3,
// not 2, which matters to callers that set stretches by index. The layout moves each widget to the
// holder, whatever parent it was made with.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretchBeforeLast = true) {
  auto* holder = new QWidget(parent);
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  int i = 0;
  const int last = int(widgets.size()) - 1;
  for (QWidget* w : widgets) {
    if (i == last && stretchBeforeLast) layout->addStretch();
    layout->addWidget(w);
    ++i;
  }
  return holder;
}

}  // namespace

// The initialisers after parts_ read the member, not the parameter, which has been moved from by
// then. This needs parts_ to be declared before cardParts_ and session_ in the class, since
// members are initialised in that order.
ReviewView::ReviewView(ReviewViewParts parts, ReviewPageModel::Requests requests, QWidget* parent)
    : QWidget(parent),
      parts_(std::move(parts)),
      cardParts_{parts_.context, parts_.rules, parts_.sound, parts_.reading, parts_.meaningCode, parts_.now},
      session_(parts_.context, parts_.defaults, parts_.rules, parts_.queue, parts_.levelUp, parts_.analytics,
               parts_.application, parts_.now, this) {
  setAutoFillBackground(true);
  // The page takes the keys when it shows and with each new card, so that
  // practice runs on the keyboard alone whatever field had the focus.
  setFocusPolicy(Qt::StrongFocus);
  // The automatic background fill paints with the palette's Window colour, so the page colour
  // needs both the flag above and this palette.
  QPalette page = palette();
  page.setColor(QPalette::Window, Palette::page());
  setPalette(page);
  // The model keeps a reference to session_ and so must not be used beyond its life. The queue
  // callback fetches all four kinds of record on every call, so a queue reflects the store at the
  // moment it is asked for.
  model_ = std::make_unique<ReviewPageModel>(
      session_, parts_.signal, std::move(requests),
      [this] {
        return parts_.queue.queue(parts_.context.fetch(store::Fetch<Word>{}),
                                  parts_.context.fetch(store::Fetch<StoredReading>{}),
                                  parts_.context.fetch(store::Fetch<StoredReflection>{}),
                                  parts_.context.fetch(store::Fetch<ReviewTrack>{}));
      });
  connect(model_.get(), &ReviewPageModel::changed, this, &ReviewView::follow);

  stack_ = new QStackedLayout(this);
  // The first column is an empty placeholder that buildStart() swaps for a real one. The scroll
  // area itself stays for the page's whole life, so the debug hook is attached just once.
  start_ = centredScroll(new QWidget, kPageWidth, this);
  DebugScroll::attach(start_, parts_.defaults);
  stack_->addWidget(start_);

  running_ = new QWidget(this);
  auto* runningColumn = new QVBoxLayout(running_);
  runningColumn->setContentsMargins(kMargin, 18, kMargin, 0);
  runningColumn->setSpacing(12);
  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  auto* close = new QToolButton(running_);
  close->setIcon(Symbols::icon(QStringLiteral("xmark")));
  close->setIconSize(QSize(16, 16));
  close->setAutoRaise(true);
  close->setAccessibleName(QStringLiteral("Close practice"));
  close->setToolTip(QStringLiteral("Close practice"));
  // Without this a click would move the focus to the button and away from the page, which is meant
  // to keep the keys.
  close->setFocusPolicy(Qt::NoFocus);
  // The click closes nothing by itself. It tells the session, and the stop prompt appears when
  // follow() finds confirmingQuit() set.
  connect(close, &QToolButton::clicked, this, [this] { session_.leave(); });
  close_ = close;
  progress_ = new ProgressLine(0, Palette::progress(), Palette::track(), 6, running_);
  top->addWidget(close);
  top->addWidget(progress_, 1);
  runningColumn->addLayout(top);
  cardArea_ = new QScrollArea(running_);
  cardArea_->setFrameShape(QFrame::NoFrame);
  cardArea_->setWidgetResizable(true);
  cardArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  runningColumn->addWidget(cardArea_, 1);
  stack_->addWidget(running_);

  complete_ = new QWidget(this);
  auto* completeColumn = new QVBoxLayout(complete_);
  completeColumn->addStretch();
  auto* picture = new QLabel(complete_);
  picture->setAlignment(Qt::AlignCenter);
  picture->setPixmap(Pictures::pixmap(QStringLiteral("DinoReview"), QSizeF(200, 200), devicePixelRatioF()));
  completeColumn->addWidget(picture);
  auto* done = plainLabel(QStringLiteral("Practice complete!"), Typography::display(28), Palette::flameOuter(), complete_);
  done->setAlignment(Qt::AlignCenter);
  completeColumn->addWidget(done);
  completeColumn->addStretch();
  // A plain QWidget has no clicked signal, so mouse releases on the completion page are picked up
  // in eventFilter(). Releases on the picture and the text reach it as well, because labels like
  // these pass mouse events on to their parent.
  complete_->installEventFilter(this);
  stack_->addWidget(complete_);
  // Single-shot and not started here: follow() starts it when the completion page comes up and
  // stops it when the summary does.
  completeTimer_ = new QTimer(this);
  completeTimer_->setSingleShot(true);
  completeTimer_->setInterval(kCompleteMs);
  // The summary follows by itself; a click brings it sooner.
  connect(completeTimer_, &QTimer::timeout, this, [this] { session_.showSummary(); });

  summaryHolder_ = new QWidget(this);
  summaryColumn_ = new QVBoxLayout(summaryHolder_);
  summaryColumn_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(summaryHolder_);

  // Brings the stack to the session's present state. The page is not visible yet, so the start
  // column is left to showEvent().
  follow();
}

// Both dialogs are children of this widget, and the QWidget base would delete them only after
// session_ and parts_ are gone. Deleting them here lets them go while the objects their handlers
// use still exist.
ReviewView::~ReviewView() {
  if (stopPrompt_) delete stopPrompt_.data();
  if (sheet_) delete sheet_.data();
}

QWidget* ReviewView::current() const { return stack_->currentWidget(); }

// The order matters. A waiting practice request gets the first chance to start a run, the
// developer switches come second, and the start page is built only if neither has led to another
// screen. It is rebuilt on every showing because follow() does not build it while the page is
// hidden.
void ReviewView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  model_->shown();
  applySwitches();
  if (screen() == Screen::Start) buildStart();
  setFocus(Qt::OtherFocusReason);
}

void ReviewView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  model_->hidden();
}

// Tries the switches in a fixed order: today's queue, a forced ending, a sample run. The test is
// repeated before each one, so once a step has given the session items the later ones are passed
// over. An empty queue starts nothing and lets the next switch have its turn.
void ReviewView::applySwitches() {
  const auto running = [this] { return !session_.items().empty(); };
  if (!running() && parts_.switches.flag(DefaultsKeys::reviewStartSwitch)) {
    TodayQueue today = model_->queue();
    if (!today.isEmpty()) session_.begin(std::move(today.items));
  }
  if (!running()) {
    if (const auto ending = parts_.switches.text(DefaultsKeys::reviewEndingSwitch)) session_.debugEnding(*ending);
  }
  if (!running()) {
    if (const auto sample = parts_.switches.text(DefaultsKeys::reviewSampleSwitch)) {
      session_.begin(ReviewSession::sample(*sample));
    }
  }
}

// May be called any number of times on the same screen. The card's key, the timer's state,
// summaryShown_ and the dialog pointers each stop a second call from making something twice.
void ReviewView::follow() {
  const Screen now = screen();
  switch (now) {
    case Screen::Start:
      // The change may have come from a handler of this very card, so it is deleted only when
      // control is back in the event loop. Its emptied holder stays in cardArea_ until showCard()
      // takes it out.
      if (card_) card_->deleteLater();
      card_ = nullptr;
      cardKey_.clear();
      // The summary is built once per ending, and the return to the start page is what allows a
      // new one for the next run.
      summaryShown_ = false;
      // Building reads the records and makes many widgets, so a hidden page skips it; showEvent()
      // does the work when the page comes into view.
      if (isVisible()) buildStart();
      stack_->setCurrentWidget(start_);
      break;
    case Screen::Running:
      showCard();
      stack_->setCurrentWidget(running_);
      break;
    case Screen::Complete:
      if (card_) card_->deleteLater();
      card_ = nullptr;
      cardKey_.clear();
      stack_->setCurrentWidget(complete_);
      // Starting an active timer begins its interval again, so without this test each further
      // change on this screen would put the summary off.
      if (!completeTimer_->isActive()) completeTimer_->start();
      break;
    case Screen::Summary:
      if (card_) card_->deleteLater();
      card_ = nullptr;
      cardKey_.clear();
      // A click may have brought the summary early; a timer left running would then call
      // session_.showSummary() a second time.
      completeTimer_->stop();
      if (!summaryShown_) showSummary();
      stack_->setCurrentWidget(summaryHolder_);
      break;
  }
  // Both dialogs are checked after every switch, whichever screen is up, since they can lie over
  // more than one of them.
  showPrompt();
  showLevelUps();
}

void ReviewView::showCard() {
  const ReviewItem* item = session_.current();
  if (item == nullptr) return;
  const int count = int(session_.items().size());
  // The bar shows the share of items before the current one: the first card gives 0, and index 2
  // of 8 gives 0.25. It does not reach 1 while a card is showing. The test for 0 guards the
  // division.
  progress_->setValue(count == 0 ? 1.0 : double(session_.index()) / count);
  // Every item gets a fresh card, also two items in a row of one kind.
  const QString key = QStringLiteral("%1/%2/%3").arg(session_.answered()).arg(session_.index()).arg(item->id());
  // follow() also runs for changes that leave the current item alone. The card is then kept,
  // together with whatever state it holds.
  if (card_ && key == cardKey_) return;
  cardKey_ = key;
  // The old card may be the one whose answer led here: it goes once its handler returns.
  if (QWidget* old = cardArea_->takeWidget()) old->deleteLater();
  auto* holder = new QWidget;
  auto* rowLayout = new QHBoxLayout(holder);
  rowLayout->setContentsMargins(0, 12, 0, 32);
  rowLayout->addStretch();
  card_ = new ReviewCardFrame(*item, session_, cardParts_, holder);
  card_->setMaximumWidth(kCardWidth);
  // The focus goes to the page, not to the card. A hidden page leaves this to showEvent().
  if (isVisible()) setFocus(Qt::OtherFocusReason);
  card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  rowLayout->addWidget(card_, 1, Qt::AlignTop);
  rowLayout->addStretch();
  cardArea_->setWidget(holder);
}

// Only builds the widget. Moving the run on to this screen is the work of session_.showSummary(),
// which the timer and the click call.
void ReviewView::showSummary() {
  summaryShown_ = true;
  if (summary_) summary_->deleteLater();
  const auto& ending = session_.ending();
  // The clock is read once, here, so the practice time stands still while the summary is on
  // screen. Without an ending, the reason for stopping is passed as empty.
  const auto content = SummaryContent::make(session_.tally(), ReviewPage::summarySeconds(session_.log().clock(), parts_.now()),
                                            ending ? ending->stopped : std::nullopt);
  auto* summary = new PracticeSummary(content, summaryHolder_);
  connect(summary, &PracticeSummary::continued, this, [this] { session_.wrapUp(); });
  summaryColumn_->addWidget(summary);
  summary_ = summary;
}

// Makes the prompt match confirmingQuit(): closed when it is false, opened when it is true and
// none is there yet. An open prompt is left alone, so its counts are those of the moment it
// opened.
void ReviewView::showPrompt() {
  if (!session_.confirmingQuit()) {
    if (stopPrompt_) stopPrompt_->deleteLater();
    stopPrompt_ = nullptr;
    return;
  }
  if (stopPrompt_) return;
  const int done = session_.tally().answered;
  const int planned = int(session_.items().size());
  auto* prompt = new QMessageBox(this);
  prompt->setIcon(QMessageBox::NoIcon);
  prompt->setWindowTitle(QStringLiteral("End practice"));
  prompt->setText(ReviewStopCopy::title(done, planned));
  prompt->setInformativeText(
      ReviewStopCopy::line(done, planned, parts_.streak.lastReviewDay(), parts_.now(), parts_.calendar));
  QAbstractButton* keep = prompt->addButton(QStringLiteral("Keep going"), QMessageBox::RejectRole);
  QAbstractButton* end = prompt->addButton(QStringLiteral("End practice"), QMessageBox::DestructiveRole);
  // Return and Esc both land on the harmless choice, so ending a run takes a deliberate pick of
  // the other button.
  prompt->setDefaultButton(static_cast<QPushButton*>(keep));
  prompt->setEscapeButton(keep);
  connect(prompt, &QMessageBox::buttonClicked, this, [this, end](QAbstractButton* button) {
    if (button == end) {
      session_.stop();
    } else {
      session_.setConfirmingQuit(false);
    }
  });
  // Closing the window by its frame emits no buttonClicked, so this connection clears the flag in
  // that case. Otherwise confirmingQuit() would stay true with no prompt on screen.
  connect(prompt, &QDialog::rejected, this, [this] { session_.setConfirmingQuit(false); });
  stopPrompt_ = prompt;
  // open() returns at once and the answer arrives through the signals above, so they are connected
  // first, and stopPrompt_ is set before any further follow() can ask for it.
  prompt->open();
}

// Works like showPrompt(), with the list of level-ups as its condition: an empty list removes the
// sheet, and a sheet already open is kept with the list it was given.
void ReviewView::showLevelUps() {
  if (session_.levelUps().empty()) {
    if (sheet_) sheet_->deleteLater();
    sheet_ = nullptr;
    return;
  }
  if (sheet_) return;
  auto* sheet = new LevelUpSheet(session_.levelUps(), parts_.sound, this);
  // Continue, or any other way of closing it, ends the run's screens.
  connect(sheet, &QDialog::finished, this, [this] { session_.dismissLevelUps(); });
  sheet_ = sheet;
  sheet->open();
}

void ReviewView::buildStart() {
  // One reading of the clock serves the next due date, the streak, the week strip and the class
  // counts, so they cannot disagree when midnight passes during the build.
  const QDateTime now = parts_.now();
  const auto words = parts_.context.fetch(store::Fetch<Word>{});
  const TodayQueue today = model_->queue();

  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(TwoUp::kSpacing);
  layout->addWidget(new PageHeader(QStringLiteral("Practice"),
                                   QStringLiteral("A few minutes a day keeps what you learn from slipping away."),
                                   nullptr, column));

  // Today's practice: ready, done for today, or nothing saved yet.
  auto* practice = new QWidget;
  auto* practiceColumn = new QVBoxLayout(practice);
  practiceColumn->setContentsMargins(0, 0, 0, 0);
  practiceColumn->setSpacing(10);
  // The old button goes with the old column at the end of this method. Clearing the pointer keeps
  // it from dangling on days when no new button is made.
  startButton_ = nullptr;
  if (!today.isEmpty()) {
    const int n = int(today.items.size());
    practiceColumn->addWidget(plainLabel(QStringLiteral("Ready when you are"), Typography::display(22), Palette::ink(), practice));
    practiceColumn->addWidget(plainLabel(n == 1 ? QStringLiteral("1 item in today's practice.")
                                          : QStringLiteral("%1 items in today's practice.").arg(n),
                                   Typography::sans(14), Palette::inkSoft(), practice));
    auto* start = new PillButton(QStringLiteral("Start practice"), PillButton::Kind::Primary, 40, practice);
    start->setTrailing(new KeyHint(QStringLiteral("⏎"), true));
    start->setFocusPolicy(Qt::NoFocus);
    // The lambda holds its own copy of the queue, so the run starts with exactly the items counted
    // in the text above, even if the records have changed since. The Return key below does the
    // same.
    connect(start, &QAbstractButton::clicked, this, [this, today] { model_->start(today); });
    auto* keys = new CardKeys(start);
    keys->bind(CardKeys::Key::Return, [this, today] {
      model_->start(today);
      return true;
    });
    practiceColumn->addSpacing(6);
    practiceColumn->addWidget(start, 0, Qt::AlignLeft);
    startButton_ = start;
  } else if (!words.empty()) {
    practiceColumn->addWidget(plainLabel(QStringLiteral("Done for today"), Typography::display(22), Palette::ink(), practice));
    // No date at all is a valid result and gets its own sentence, so the optional is tested before
    // it is read.
    const auto next = ReviewScheduler::nextDueDate(words, now, parts_.calendar);
    practiceColumn->addWidget(
        plainLabel(next ? QStringLiteral("Next practice: %1.").arg(QLocale().toString(next->date(), QLocale::LongFormat))
                  : QStringLiteral("Nothing more is due."),
             Typography::sans(14), Palette::inkSoft(), practice));
  } else {
    practiceColumn->addWidget(
        plainLabel(QStringLiteral("Nothing to practise yet"), Typography::display(22), Palette::ink(), practice));
    practiceColumn->addWidget(plainLabel(QStringLiteral("Save words as you read, and they come back here."),
                                   Typography::sans(14), Palette::inkSoft(), practice));
  }
  practiceColumn->addStretch();
  auto* practiceCard = new Surface(std::nullopt, 22, practice);

  // The streak.
  const int days = parts_.streak.currentDays(now, parts_.calendar);
  const auto header = ReviewPage::streakHeader(days);
  auto* streak = new QWidget;
  auto* streakColumn = new QVBoxLayout(streak);
  streakColumn->setContentsMargins(0, 0, 0, 0);
  streakColumn->setSpacing(14);
  auto* titles = new QWidget;
  auto* titleColumn = new QVBoxLayout(titles);
  titleColumn->setContentsMargins(0, 0, 0, 0);
  titleColumn->setSpacing(4);
  titleColumn->addWidget(plainLabel(header.headline, Typography::display(20), Palette::ink(), titles));
  titleColumn->addWidget(plainLabel(header.line, Typography::sans(13), Palette::inkSoft(), titles));
  auto* flame = new Flame(40, header.lit, streak);
  // Without a live streak the flame is faded to 45% on top of its unlit colours.
  if (!header.lit) {
    auto* faded = new QGraphicsOpacityEffect(flame);
    faded->setOpacity(0.45);
    flame->setGraphicsEffect(faded);
  }
  auto* headerRow = row(streak, {titles, flame});
  // Item 0 is the titles' column. With stretch 1 against the spacer's 0 it gets all the spare
  // width, which leaves the flame at the right edge.
  static_cast<QHBoxLayout*>(headerRow->layout())->setStretch(0, 1);
  streakColumn->addWidget(headerRow);
  // Without a goal of at least a day, or without a live streak, there is no value, and both the
  // row and its line are left out.
  if (const auto goal = ReviewPage::goal(days, parts_.defaults.value(DefaultsKeys::streakGoal))) {
    streakColumn->addWidget(row(streak, {plainLabel(QStringLiteral("Goal"), Typography::sans(13, QFont::DemiBold), Palette::ink(), streak),
                                         plainLabel(goal->count, Typography::sans(13), Palette::inkSoft(), streak)}));
    streakColumn->addWidget(new ProgressLine(goal->fraction, Palette::flameOuter(), Palette::track(), 6, streak));
  }
  streakColumn->addWidget(new WeekStrip(ReviewPage::weekStrip(days, parts_.streak.lastReviewDay(),
                                                              parts_.streak.frozenDays(), now, parts_.calendar),
                                        now, parts_.calendar, streak));
  auto* streakCard = new Surface(std::nullopt, 22, streak);
  layout->addWidget(new TwoUp(760, 330, practiceCard, streakCard, column));

  // The saved words' progress.
  const auto counts = LearnerStats::mastery(words, parts_.queue.learningLanguage(), now);
  // The total is summed from the classes rather than taken from the number of words fetched, so it
  // agrees with the figures in the legend below it.
  int total = 0;
  for (const auto& [mastery, count] : counts) total += count;
  auto* progress = new QWidget;
  auto* progressColumn = new QVBoxLayout(progress);
  progressColumn->setContentsMargins(0, 0, 0, 0);
  progressColumn->setSpacing(14);
  progressColumn->addWidget(
      row(progress, {plainLabel(QStringLiteral("Your saved words"), Typography::sans(15, QFont::DemiBold), Palette::ink(), progress),
                     plainLabel(QStringLiteral("%1 saved").arg(total), Typography::sans(13), Palette::inkSoft(), progress)}));
  // The bar gets the counts as they are and draws nothing for a class without words, whereas the
  // legend lists every class, with 0 where there are none.
  progressColumn->addWidget(new MasteryBar(counts, progress));
  for (const auto& [mastery, count] : ReviewPage::legend(counts)) {
    const ClassText names = classText(mastery);
    auto* dot = new QLabel(progress);
    // The pixmap is sized in device pixels and then told its ratio, so the dot is drawn in 10 by
    // 10 units yet stays sharp: at a ratio of 2 it holds 20 by 20 pixels.
    QPixmap pixmap(QSize(10, 10) * devicePixelRatioF());
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is handed to the label; a pixmap should
      // not be copied while it is still being painted on.
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(classColour(mastery));
      painter.drawEllipse(QRectF(0, 0, 10, 10));
    }
    dot->setPixmap(pixmap);
    auto* names2 = new QWidget(progress);
    auto* namesColumn = new QVBoxLayout(names2);
    namesColumn->setContentsMargins(0, 0, 0, 0);
    namesColumn->setSpacing(1);
    namesColumn->addWidget(plainLabel(names.title, Typography::sans(13, QFont::DemiBold), Palette::ink(), names2));
    namesColumn->addWidget(plainLabel(names.line, Typography::sans(12), Palette::inkMuted(), names2));
    const QFont digits = Typography::sans(14, QFont::DemiBold);
    auto* legendRow = row(progress, {dot, names2, plainLabel(QString::number(count), digits, Palette::ink(), progress)});
    // The row holds dot, names, spacer and count, so index 2 is the spacer. It takes the spare
    // width and lines the counts up on the right.
    static_cast<QHBoxLayout*>(legendRow->layout())->setStretch(2, 1);
    // The row reads as one phrase, for example "Learning, Coming back within 3 weeks: 12".
    legendRow->setAccessibleName(QStringLiteral("%1, %2: %3").arg(names.title, names.line).arg(count));
    progressColumn->addWidget(legendRow);
  }
  auto* progressCard = new Surface(std::nullopt, 22, progress);

  // The keys the cards answer to.
  auto* keysBody = new QWidget;
  auto* flow = new FlowLayout(12, keysBody);
  flow->setContentsMargins(0, 0, 0, 0);
  // Captions only: nothing in this table binds a key, so a changed binding needs its caption
  // changed here by hand.
  const std::pair<QString, QString> keys[] = {
      {QStringLiteral("1–4"), QStringLiteral("Choose")},
      {QStringLiteral("⏎"), QStringLiteral("Next")},
      {QStringLiteral("Ctrl+⏎"), QStringLiteral("Send an answer")},
      {QStringLiteral("Space"), QStringLiteral("Speak")},
      {QStringLiteral("⇥"), QStringLiteral("Play the line")},
      {QStringLiteral("Esc"), QStringLiteral("Skip listening, speaking or writing")},
  };
  for (const auto& [cap, label] : keys) {
    auto* pair = new QWidget(keysBody);
    auto* pairRow = new QHBoxLayout(pair);
    pairRow->setContentsMargins(0, 0, 0, 0);
    pairRow->setSpacing(6);
    pairRow->addWidget(new KeyHint(cap, false, pair));
    pairRow->addWidget(plainLabel(label, Typography::sans(13), Palette::inkSoft(), pair));
    flow->addWidget(pair);
  }
  auto* keysCard = new Surface(QStringLiteral("On the keyboard"), 22, keysBody);
  layout->addWidget(new TwoUp(760, 330, progressCard, keysCard, column));
  layout->addStretch();

  // Replace the column in place, keeping the scroll area and its hook.
  QWidget* holder = start_->widget();
  auto* holderRow = static_cast<QHBoxLayout*>(holder->layout());
  // Item 1 is the column, between the two spacers set up by centredScroll().
  QLayoutItem* old = holderRow->itemAt(1);
  if (old && old->widget()) {
    QWidget* previous = old->widget();
    // replaceWidget() hands back the old layout item, which the caller owns, but not the widget in
    // it. The widget is deleted later, since this method may be running inside a signal from one
    // of its children.
    delete holderRow->replaceWidget(previous, column);
    previous->deleteLater();
  }
  // The width limit and size policy belong to the column, not to the row, so each new column needs
  // the settings centredScroll() gave the first one.
  column->setMaximumWidth(kPageWidth);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  holderRow->setAlignment(column, Qt::AlignTop);
  holderRow->setStretch(1, 1);
}

// Takes the release rather than the press and swallows it. Every other event, and every other
// watched object, goes on to the base class.
bool ReviewView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == complete_ && event->type() == QEvent::MouseButtonRelease) {
    session_.showSummary();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace dravin
