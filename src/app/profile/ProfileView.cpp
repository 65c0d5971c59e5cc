/*
 * Shows the profile page and, in its place, the persona's story page, as two layers of one stacked
 * layout. An evaluation of the model is kept in overview_, and the whole page is built from it
 * anew at each refresh; no card is updated in place. Changes in the store or the stories only
 * schedule a refresh, which is skipped while the story is open, and closing the story refreshes in
 * any case. overview_ must be filled before the story can open, because the story page takes its
 * persona from there.
 */
#include "app/profile/ProfileView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "app/profile/PersonaStoryPage.h"
#include "app/profile/ProfileParts.h"
#include "app/widgets/DebugScroll.h"
#include "app/widgets/DinoBanner.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/Surface.h"
#include "app/widgets/SymbolMark.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/TwoUp.h"
#include "app/widgets/Typography.h"
#include "core/notebookstore/Store.h"
#include "core/persona/PersonaStoryStore.h"

namespace dravin {

namespace {

constexpr int kMaxWidth = 1040;
constexpr qreal kTwoUp = 760;

// Text wraps unless told otherwise. Callers pass false where a label shares a row with other parts
// or must stay on one line.
QLabel* text(const QString& t, qreal size, QFont::Weight weight, const QColor& colour, QWidget* parent,
             bool wrap = true) {
  return wrappedText(t, Typography::sans(size, weight), colour, parent, wrap);
}

// A tinted rounded box of an icon and a heading over a sentence.
class NoteBox : public QWidget {
 public:
  // The body takes all the width the icon leaves, so long sentences wrap beside the icon and not
  // under it.
  NoteBox(const QString& symbol, const QColor& symbolColour, const QString& heading, const QString& body,
          qreal bodySize, QColor fill, QWidget* parent)
      : QWidget(parent), fill_(fill) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    row->addWidget(new SymbolMark(symbol, 14, symbolColour, this), 0, Qt::AlignTop);
    auto* column = new QWidget(this);
    auto* c = bareColumn(column, 3);
    c->addWidget(text(heading, 12, QFont::DemiBold, Palette::inkMuted(), column));
    c->addWidget(text(body, bodySize, QFont::Medium, Palette::ink(), column));
    row->addWidget(column, 1);
  }

 protected:
  // The box paints its own background, so the fill may be translucent and lets the card show
  // through.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
  }

 private:
  QColor fill_;
};

// One activity tile on a grey rounded rectangle.
class TileView : public QWidget {
 public:
  // The note sits behind a stretch at the top right, level with the symbol, and a tile without one
  // keeps the same layout. The object names and the accessible name let the tile and its value be
  // found from outside.
  TileView(const ProfileModel::Tile& tile, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tile"));
    setAccessibleName(tile.label);
    auto* c = bareColumn(this, 4);
    c->setContentsMargins(14, 14, 14, 14);
    auto* top = bareRow(0);
    top->addWidget(new SymbolMark(tile.symbol, 15, tile.colour, this));
    top->addStretch(1);
    if (tile.note) top->addWidget(text(*tile.note, 11, QFont::DemiBold, Palette::green(), this, false));
    c->addLayout(top);
    QLabel* value = plainLabel(tile.value, Typography::display(26), Palette::ink(), this);
    value->setObjectName(QStringLiteral("tileValue"));
    c->addWidget(value);
    c->addWidget(text(tile.label, 12, QFont::Normal, Palette::inkSoft(), this, false));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::fill());
    p.drawRoundedRect(QRectF(rect()), 12, 12);
  }
};

// The switch has no default, so a compiler can warn when a skill is added without a symbol. A
// value outside the enum gives an empty string.
QString skillSymbol(LearnerSkill skill) {
  switch (skill) {
    case LearnerSkill::Reading: return QStringLiteral("text.viewfinder");
    case LearnerSkill::Vocabulary: return QStringLiteral("character.book.closed");
    case LearnerSkill::Writing: return QStringLiteral("pencil");
    case LearnerSkill::Listening: return QStringLiteral("headphones");
    case LearnerSkill::Speaking: return QStringLiteral("mic");
  }
  return {};
}

}  // namespace

ProfileView::ProfileView(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
  setObjectName(QStringLiteral("profileView"));
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  scroll_ = pageScroll(parts_.defaults, this);
  stack_->addWidget(scroll_);
  // Runs before the signals are connected and before the story may open: it fills overview_, which
  // showStory dereferences.
  refresh();
  connect(&parts_.store, &Store::changed, this, [this] { scheduleRefresh(); });
  connect(&parts_.model.stories(), &PersonaStoryStore::storyChanged, this, [this] { scheduleRefresh(); });
  if (parts_.startOnStory) showStory();
}

ProfileView::~ProfileView() = default;

// Brings the page up to date whenever it is shown again. With the story open there is nothing to
// do, as showProfile refreshes on the way back.
void ProfileView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!story_) scheduleRefresh();
}

// Gathers a burst of changes into one rebuild: the first call queues a zero timer, and further
// calls return until it fires once control is back in the event loop. Ten store changes in a row
// therefore cost one refresh.
void ProfileView::scheduleRefresh() {
  if (refreshPending_) return;
  refreshPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before refreshing, so that a change signalled during the rebuild can queue another
    // one.
    refreshPending_ = false;
    // Checked again here, since the story may have been opened between the scheduling and the
    // timer.
    if (!story_) refresh();
  });
}

void ProfileView::refresh() {
  overview_ = parts_.model.overview();
  // Taken out first because setWidget would delete the old page at once. takeWidget hands it over,
  // and deleteLater frees it when the event loop is next reached, so a button on it may still be
  // finishing its handler. On the first call there is no old page and this is null.
  QWidget* old = scroll_->takeWidget();
  scroll_->setWidget(build(overview_));
  // Must follow setWidget, which turns the automatic background on; left on, it would paint over
  // what lies behind the scroll area.
  scroll_->widget()->setAutoFillBackground(false);
  if (old) old->deleteLater();
}

// Does nothing when the story is already open, so a second click can't stack a second page.
void ProfileView::showStory() {
  if (story_) return;
  // The page gets the persona of the last refresh, the same one the banner shows. Its back
  // callback goes through a zero timer, so showProfile runs only after the page's own handler has
  // returned.
  story_ = new PersonaStoryPage(
      PersonaStoryPage::Parts{
          .model = parts_.model,
          .writer = parts_.writer,
          .defaults = parts_.defaults,
          .sync = parts_.sync,
          .analytics = parts_.analytics,
          .persona = overview_.portrait->persona(),
          .back = [this] { QTimer::singleShot(0, this, [this] { showProfile(); }); },
          .displayName = parts_.displayName,
          .sample = parts_.sample,
          .feedbackAnswer = parts_.feedbackAnswer,
      },
      this);
  stack_->addWidget(story_);
  stack_->setCurrentWidget(story_);
}

void ProfileView::showProfile() {
  // Two queued back calls are harmless: the second finds story_ null and stops here.
  if (!story_) return;
  stack_->setCurrentWidget(scroll_);
  story_->deleteLater();
  // Cleared at once, though the page itself is deleted later, so that scheduled refreshes work
  // again and showStory can build a new page.
  story_ = nullptr;
  // Catches up on the changes that were skipped while the story was open.
  refresh();
}

// Returns a page without a parent; the scroll area takes ownership of it in refresh.
QWidget* ProfileView::build(const ProfileModel::Overview& overview) {
  auto* content = new QWidget;
  auto* outer = bareRow(0);
  content->setLayout(outer);
  outer->setContentsMargins(36, 36, 36, 36);
  outer->addStretch(0);
  auto* block = new QWidget(content);
  // On a wide window the block stops here and the empty stretches on both sides share the rest,
  // which centres it. At 1400 px, less the margins of 72, 1328 remain: 1040 for the block and 144
  // on each side.
  block->setMaximumWidth(kMaxWidth);
  auto* column = bareColumn(block, 20);
  const LearnerPortrait::Persona persona = overview.portrait->persona();
  column->addWidget(hero(overview, persona));
  column->addWidget(activity(overview));
  column->addWidget(new TwoUp(kTwoUp, std::nullopt, languageCard(overview), traitsCard(persona), block));
  column->addWidget(new TwoUp(kTwoUp, std::nullopt, knowledgeCard(*overview.portrait), timelineCard(*overview.portrait), block));
  // Takes up the spare height when the viewport is taller than the page, so the cards aren't
  // pulled apart.
  column->addStretch(1);
  outer->addWidget(block, 1);
  outer->addStretch(0);
  return content;
}

// Builds the banner with the streak pill and the story button as its accessory. storyButton_ is
// pointed at a new button on each build, so a copy of the pointer is good only until the next
// refresh.
QWidget* ProfileView::hero(const ProfileModel::Overview& overview, const LearnerPortrait::Persona& persona) {
  auto* accessory = new QWidget;
  auto* row = bareRow(10);
  accessory->setLayout(row);
  row->setContentsMargins(0, 4, 0, 0);
  row->addWidget(new StreakPill(overview.streakDays, accessory));
  storyButton_ = new PillButton(tr("Read your story"), PillButton::Kind::Green, 32, accessory);
  storyButton_->setObjectName(QStringLiteral("readYourStory"));
  // Repeats the state of the dot as a property, so it can be read from the button without looking
  // for the dot.
  storyButton_->setProperty("newChapter", overview.hasNewChapter);
  // A new chapter puts a dot before the chevron, which takes a small container, as the button is
  // given a single trailing widget. Otherwise the chevron goes in alone.
  if (overview.hasNewChapter) {
    auto* dot = new QWidget(storyButton_);
    dot->setObjectName(QStringLiteral("newChapterDot"));
    dot->setFixedSize(7, 7);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(Palette::flameInner().name()));
    auto* trailing = new QWidget(storyButton_);
    auto* t = bareRow(6);
    trailing->setLayout(t);
    t->addWidget(dot, 0, Qt::AlignVCenter);
    t->addWidget(new SymbolMark(QStringLiteral("chevron.right"), 11, Qt::white, trailing), 0, Qt::AlignVCenter);
    storyButton_->setTrailing(trailing);
  } else {
    storyButton_->setTrailing(new SymbolMark(QStringLiteral("chevron.right"), 11, Qt::white, storyButton_));
  }
  connect(storyButton_, &PillButton::clicked, this, [this] { showStory(); });
  row->addWidget(storyButton_);
  row->addStretch(1);
  auto* banner = new DinoBanner(tr("You, as a learner"), persona.name, overview.headline, persona.art, 34, accessory);
  banner->setObjectName(QStringLiteral("profileBanner"));
  return banner;
}

QWidget* ProfileView::activity(const ProfileModel::Overview& overview) {
  auto* content = new QWidget;
  auto* c = bareColumn(content, 14);
  const LearnerPortrait::Headline headline = overview.portrait->activityHeadline();
  auto* top = new QWidget(content);
  auto* t = bareColumn(top, 3);
  t->addWidget(plainLabel(headline.title, Typography::display(20), Palette::ink(), top));
  t->addWidget(text(headline.detail, 13, QFont::Normal, Palette::inkSoft(), top));
  c->addWidget(top);
  auto* tiles = bareRow(12);
  // The equal stretch of 1 shares the row evenly among the tiles, however many the model gives.
  for (const ProfileModel::Tile& tile : overview.tiles) tiles->addWidget(new TileView(tile, content), 1);
  c->addLayout(tiles);
  auto* eyebrow = new Eyebrow(tr("Activity by day"), content);
  eyebrow->setContentsMargins(0, 6, 0, 0);
  c->addWidget(eyebrow);
  // The grid shares ownership of the portrait, so the old page can still paint between the
  // replacing of overview_ and its deletion.
  c->addWidget(new DayGrid(overview.portrait, content));
  return profileCard(tr("Activity"), content);
}

// Without an overall level the card shows a dash and leaves out the note at the bottom; without
// measured skills it has no rows, only the header and the basis.
QWidget* ProfileView::languageCard(const ProfileModel::Overview& overview) {
  auto* content = new QWidget;
  auto* c = bareColumn(content, 12);
  auto* header = bareRow(12);
  QLabel* step = plainLabel(overview.overall ? overview.overall->label() : QStringLiteral("–"), Typography::display(44),
                            Palette::ink(), content);
  step->setObjectName(QStringLiteral("overallStep"));
  // Both labels sit on one baseline, so the small caption lines up with the foot of the large
  // step.
  header->addWidget(step, 0, Qt::AlignBaseline);
  QLabel* caption = text(overview.caption, 15, QFont::DemiBold, Palette::inkSoft(), content, false);
  caption->setObjectName(QStringLiteral("languageCaption"));
  header->addWidget(caption, 1, Qt::AlignBaseline);
  c->addLayout(header);
  QLabel* basis = text(overview.basis, 13, QFont::Normal, Palette::inkSoft(), content);
  basis->setObjectName(QStringLiteral("languageBasis"));
  c->addWidget(basis);
  for (const auto& [skill, estimate] : overview.measured) {
    auto* row = bareRow(10);
    row->addWidget(new SymbolMark(skillSymbol(skill), 16, Palette::inkMuted(), content), 0, Qt::AlignVCenter);
    QLabel* skillName = text(name(skill), 14, QFont::Medium, Palette::ink(), content, false);
    // Each skill is a layout of its own, so the fixed widths of 90 and 40 are what make the
    // ladders start at the same x in every row.
    skillName->setFixedWidth(90);
    row->addWidget(skillName);
    QLabel* label = text(estimate.step.label(), 14, QFont::DemiBold, Palette::ink(), content, false);
    label->setFixedWidth(40);
    row->addWidget(label);
    row->addWidget(new Ladder(estimate.level, estimate.towardNext, content), 1, Qt::AlignVCenter);
    c->addLayout(row);
  }
  if (overview.overall) {
    // Pushes the note to the bottom edge when the card is made taller than its content.
    c->addStretch(1);
    c->addWidget(new NoteBox(QStringLiteral("info.circle"), Palette::blue(),
                             tr("What %1 means").arg(overview.overall->label()), overview.overall->meaning(), 13.5,
                             Palette::withOpacity(Palette::blueTint(), 0.6), content));
  }
  return profileCard(tr("Language"), content);
}

QWidget* ProfileView::traitsCard(const LearnerPortrait::Persona& persona) {
  auto* content = new QWidget;
  auto* c = bareColumn(content, 14);
  for (const LearnerPortrait::Axis& axis : ProfileModel::orderedAxes(persona)) {
    // Null unless the axis has formed. The state then says why: still forming, with a hint, or
    // even, with a fact; a trait gives its value and fact. All three fill the same two lines, and
    // only a formed trait gets the green symbol and full ink.
    const LearnerPortrait::Trait* trait = axis.trait();
    auto* row = bareRow(10);
    row->addWidget(new SymbolMark(trait ? trait->symbol : axis.symbol, 18, trait ? Palette::green() : Palette::unread(), content),
                   0, Qt::AlignTop);
    auto* lines = new QWidget(content);
    auto* l = bareColumn(lines, 2);
    l->addWidget(text(axis.title, 12, QFont::Normal, Palette::inkMuted(), lines));
    QString first;
    QString second;
    if (trait) {
      first = trait->value;
      second = trait->fact;
    } else if (const auto* forming = std::get_if<LearnerPortrait::Axis::Forming>(&axis.state)) {
      first = tr("Still learning this");
      second = forming->hint;
    } else if (const auto* even = std::get_if<LearnerPortrait::Axis::Even>(&axis.state)) {
      first = tr("No clear pattern yet");
      second = even->fact;
    }
    l->addWidget(text(first, 15, QFont::DemiBold, trait ? Palette::ink() : Palette::inkMuted(), lines));
    l->addWidget(text(second, 12, QFont::Normal, Palette::inkSoft(), lines));
    row->addWidget(lines, 1);
    c->addLayout(row);
  }
  return profileCard(tr("How you learn"), content);
}

QWidget* ProfileView::knowledgeCard(const LearnerPortrait& portrait) {
  auto* content = new QWidget;
  auto* c = bareColumn(content, 14);
  std::vector<LearnerPortrait::TopicKnowledge> topics = portrait.topics();
  // Works on a copy of the list and keeps the first four in the portrait's order, so the portrait
  // itself is unchanged.
  if (topics.size() > 4) topics.resize(4);
  if (topics.empty()) {
    c->addWidget(text(tr("The fields you read in will show up here, with how far you've taken each one."), 13,
                      QFont::Normal, Palette::inkSoft(), content));
  }
  for (const LearnerPortrait::TopicKnowledge& topic : topics) {
    auto* row = bareRow(12);
    auto* lines = new QWidget(content);
    auto* l = bareColumn(lines, 2);
    l->addWidget(text(topic.name, 15, QFont::DemiBold, Palette::ink(), lines, false));
    l->addWidget(text(topic.basis(), 12, QFont::Normal, Palette::inkSoft(), lines, false));
    // Ignoring the width hint lets the column shrink below its unwrapped text. A long topic name
    // is then cut off, where it would otherwise push the stage tags out of the card.
    lines->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(lines, 1);
    row->addSpacing(8);
    row->addWidget(new Stages(ProfileModel::stageOf(topic), content), 0, Qt::AlignVCenter);
    c->addLayout(row);
  }
  if (!topics.empty()) {
    c->addStretch(1);
    // The note is about the first topic alone; front() is allowed because the list was checked for
    // being empty.
    c->addWidget(new NoteBox(QStringLiteral("arrow.up.right.circle"), Palette::green(),
                             tr("How far you've taken %1").arg(topics.front().name), ProfileModel::nextStep(topics.front()),
                             13, Palette::withOpacity(Palette::greenTint(), 0.55), content));
  }
  return profileCard(tr("Knowledge"), content);
}

QWidget* ProfileView::timelineCard(const LearnerPortrait& portrait) {
  auto* content = new QWidget;
  auto* c = bareColumn(content, 14);
  std::vector<LearnerPortrait::Event> events = portrait.timeline();
  if (events.empty()) {
    c->addWidget(text(tr("Finished readings, new fields and level changes show up here as they happen."), 13,
                      QFont::Normal, Palette::inkSoft(), content));
  }
  // Keeps the first five in the order the portrait gives them; a shorter list is left as it is.
  if (events.size() > 5) events.resize(5);
  for (const LearnerPortrait::Event& event : events) {
    auto* row = bareRow(12);
    // Turned into local time before the date is taken, so the day is the learner's own: 23:30 UTC
    // on May 3 reads "May 4" at UTC+2.
    QLabel* date = text(QLocale().toString(event.date.toLocalTime().date(), QStringLiteral("MMM d")), 12, QFont::Normal,
                        Palette::inkMuted(), content, false);
    // A fixed width, so the titles start at the same x whatever the length of the date.
    date->setFixedWidth(48);
    row->addWidget(date, 0, Qt::AlignTop);
    auto* lines = new QWidget(content);
    auto* l = bareColumn(lines, 2);
    l->addWidget(text(event.title, 14, QFont::DemiBold, Palette::ink(), lines));
    // An event without a subject takes one line, with no empty label below it.
    if (event.subject) l->addWidget(text(*event.subject, 12, QFont::Normal, Palette::inkSoft(), lines, false));
    row->addWidget(lines, 1);
    c->addLayout(row);
  }
  return profileCard(tr("Timeline"), content);
}

}  // namespace dravin
