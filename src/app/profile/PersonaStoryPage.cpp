/*
 * Lays the persona story out as one scrolling column and replaces that column whole after a change
 * in the story store or the writer. Each rebuild takes the sample or the stored story: with one,
 * scenes() splits it into cards set in pairs above the feedback card; without one, status() picks
 * the card that tells how far things are. Writing starts on the first show event or from "Try
 * again", and its outcome comes back only through signals, not through the call. What has to
 * outlast a rebuild, such as the opened reasons and the failure flag, is therefore kept in the
 * page and not in the widgets.
 */
#include "app/profile/PersonaStoryPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "app/profile/PersonaFeedbackCard.h"
#include "app/profile/ProfileModel.h"
#include "app/profile/ProfileParts.h"
#include "app/widgets/DebugScroll.h"
#include "app/widgets/DinoBanner.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/Palette.h"
#include "app/widgets/RingSpinner.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/ProgressLine.h"
#include "app/widgets/Surface.h"
#include "app/widgets/SymbolMark.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/TwoUp.h"
#include "app/widgets/Typography.h"
#include "core/language/LearnerLanguage.h"
#include "core/library/DateWords.h"
#include "core/persona/LearnerName.h"
#include "core/persona/PersonaStoryStore.h"
#include "core/persona/PersonaStoryWriter.h"

namespace dravin {

namespace {

// Widest the block of cards gets; on a wider page the stretches on both sides of it take the rest.
constexpr int kMaxWidth = 1040;

QLabel* prose(const QString& text, qreal size, QFont::Weight weight, QWidget* parent) {
  return wrappedText(text, Typography::sans(size, weight), Palette::withOpacity(Palette::ink(), 0.88), parent);
}

}  // namespace

// Reads parts_ throughout, since `parts` has been moved from. The sample is set before the first
// rebuild(), which already depends on it.
PersonaStoryPage::PersonaStoryPage(Parts parts, QWidget* parent) : QWidget(parent), parts_(std::move(parts)) {
  setObjectName(QStringLiteral("personaStoryPage"));
  // Made once, so the sample keeps its written time however long the page stays open. From here on
  // sample_ being set, not parts_.sample, is what the other methods test.
  if (parts_.sample) sample_ = sampleStory(parts_.model.now());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = pageScroll(parts_.defaults, this);
  layout->addWidget(scroll_);
  // Joins a burst of signals into one rebuild: the first raises the flag and queues a zero timer,
  // and the rest return until it has run. The delay also keeps the content from being replaced in
  // the middle of the signal that asked for it. With `this` as its context, the timer's call is
  // dropped if the page goes first.
  const auto later = [this] {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QTimer::singleShot(0, this, [this] {
      // Lowered before rebuilding, so a signal sent during the rebuild queues another one and
      // isn't lost.
      rebuildPending_ = false;
      rebuild();
    });
  };
  connect(&parts_.model.stories(), &PersonaStoryStore::storyChanged, this, later);
  // Keeps a failure in the page until the next attempt starts. Writing is tested second, so it
  // wins if the writer reports both. A failure from before the page was made doesn't count, as
  // only this handler sets the flag.
  connect(&parts_.writer, &PersonaStoryWriter::stateChanged, this, [this, later] {
    if (parts_.writer.failed()) failed_ = true;
    if (parts_.writer.writing()) failed_ = false;
    later();
  });
  // Run directly and not through `later`, so the page has its content before it is first shown.
  rebuild();
}

PersonaStoryPage::~PersonaStoryPage() = default;

PersonaStory PersonaStoryPage::sampleStory(const QDateTime& now) {
  PersonaStory s;
  s.line = tr("A careful reader who comes back for more");
  s.opening = tr("You read in short, steady sittings and return to what you started. Words you meet twice stay with you.");
  s.voice = {tr("Your answers are short and sure: you say what the text meant in your own plain words."),
             tr("Four answers written after sections, most under twenty words.")};
  s.works = {tr("Reading a piece to its end works for you: words from finished readings are the ones you keep."),
             tr("Words saved in finished readings were missed less in practice.")};
  s.habit = {tr("You save many words and practise few of them, so most wait unseen."),
             tr("120 saved words, most never practised.")};
  s.drawn = {tr("You keep choosing pieces about science and how things work."), tr("The fields of your last five readings.")};
  s.unknown = tr("How you sound when you speak: you have not answered out loud yet.");
  s.generatedAt = ReferenceTime::seconds(now) - 3600;
  // The same numbers the texts above name: five readings, 120 saved words and four answers. Change
  // them together.
  s.fingerprint = {5, 120, 4};
  s.target = QStringLiteral("ko");
  s.habitKind = QStringLiteral("unpractised");
  return s;
}

// Empty chapters don't count towards the number: of three stored chapters with one empty, the
// label says Chapter 2. The sample passes an empty list and so gets the plain label.
QString PersonaStoryPage::chapterLabel(const QList<PersonaChapter>& chapters) {
  const qsizetype n = std::count_if(chapters.begin(), chapters.end(), [](const PersonaChapter& c) { return !c.story.isEmpty(); });
  if (n < 2) return tr("Your story");
  return tr("Your story · Chapter %1").arg(n);
}

// The map and the name are there for any story, and a part without text drops out, so the result
// holds two to seven scenes. The id chooses the layout in card() and is the key of openBasis_, so
// ids must stay distinct. Only the four question scenes fill question, art and part; the map and
// the unknown use text instead.
std::vector<PersonaStoryPage::Scene> PersonaStoryPage::scenes(const PersonaStory& story, const QString& languageName) {
  std::vector<Scene> out;
  out.push_back({QStringLiteral("map"), {}, {}, {}, story.opening});
  if (!story.voice.text.isEmpty()) {
    out.push_back({QStringLiteral("voice"), tr("How does my %1 sound?").arg(languageName), QStringLiteral("V2StoryListen"),
                   story.voice, {}});
  }
  if (!story.works.text.isEmpty()) {
    out.push_back({QStringLiteral("works"), tr("What really works for me?"), QStringLiteral("V2StoryScale"), story.works, {}});
  }
  if (!story.habit.text.isEmpty()) {
    out.push_back({QStringLiteral("habit"), tr("A habit I hadn't noticed"), QStringLiteral("V2StoryHmm"), story.habit, {}});
  }
  if (!story.drawn.text.isEmpty()) {
    out.push_back({QStringLiteral("drawn"), tr("What am I really drawn to?"), QStringLiteral("V2StoryStars"), story.drawn, {}});
  }
  if (!story.unknown.isEmpty()) out.push_back({QStringLiteral("unknown"), {}, {}, {}, story.unknown});
  out.push_back({QStringLiteral("name"), {}, {}, {}, {}});
  return out;
}

// The salutation is asked for in English whatever language is being learned, to match the sentence
// that follows it. Without a name the sentence stands alone.
QString PersonaStoryPage::greeting(const std::optional<QString>& name) {
  const QString sentence = tr("Here is what I've come to understand about how you learn.");
  if (!name) return sentence;
  return LearnerName::greeting(*name, QStringLiteral("en")) + QLatin1Char(' ') + sentence;
}

// Loads from the store on every call unless this is the sample, so two calls can differ if the
// store changed between them. A stored story that is empty counts as none, which lets status() go
// on to the other states.
std::optional<PersonaStory> PersonaStoryPage::story() const {
  if (sample_) return sample_;
  std::optional<PersonaStory> stored = parts_.model.stories().load();
  if (!stored || stored->isEmpty()) return std::nullopt;
  return stored;
}

// Fetches the records anew each time but pairs them with the persona the page was given, which
// isn't worked out again here.
PersonaStoryInput PersonaStoryPage::input() const { return parts_.model.input(parts_.persona, parts_.model.records()); }

// The order decides what is seen. A stored story stays on show while a newer chapter is written or
// after that fails, and a retry shows as writing even before the old failure is cleared. The
// material is checked last because it means fetching all the records.
PersonaStoryPage::Status PersonaStoryPage::status() const {
  if (story()) return Status::Story;
  if (parts_.writer.writing()) return Status::Writing;
  if (failed_) return Status::Failed;
  return input().hasEnoughMaterial() ? Status::Enough : Status::Material;
}

// Qt sends a show event each time a hidden page comes back; the flag lets only the first one ask
// for a chapter.
void PersonaStoryPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (appeared_) return;
  appeared_ = true;
  writeIfDue();
}

// Whether a chapter is due is left to the writer; the page only gathers the input. The callback is
// empty because the result arrives through storyChanged and stateChanged, which trigger the
// rebuild.
void PersonaStoryPage::writeIfDue() {
  if (sample_) return;
  QCoro::connect(parts_.writer.writeIfDue(input()), this, [] {});
}

// Calls write() directly, without the due check. failed_ isn't touched here: it falls when the
// writer reports that it is writing.
void PersonaStoryPage::tryAgain() {
  if (sample_) return;
  QCoro::connect(parts_.writer.write(input()), this, [] {});
}

void PersonaStoryPage::rebuild() {
  const std::optional<PersonaStory> shown = story();
  // Has no parent until scroll_ takes it at the end, so the old content stays in place while the
  // new one is put together.
  auto* content = new QWidget;
  auto* outer = new QHBoxLayout(content);
  outer->setContentsMargins(36, 36, 36, 36);
  outer->addStretch(0);
  auto* block = new QWidget(content);
  block->setMaximumWidth(kMaxWidth);
  auto* column = bareColumn(block, 20);

  auto* back = new QToolButton(block);
  back->setObjectName(QStringLiteral("backToProfile"));
  back->setText(tr("Profile"));
  back->setIcon(QIcon());
  back->setAutoRaise(true);
  back->setCursor(Qt::PointingHandCursor);
  back->setFont(Typography::sans(13, QFont::DemiBold));
  back->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 0; }").arg(Palette::inkSoft().name()));
  auto* backRow = bareRow(4);
  backRow->addWidget(new SymbolMark(QStringLiteral("chevron.left"), 12, Palette::inkSoft(), block), 0, Qt::AlignVCenter);
  backRow->addWidget(back);
  backRow->addStretch(1);
  connect(back, &QToolButton::clicked, this, [this] {
    if (parts_.back) parts_.back();
  });
  column->addLayout(backRow);
  column->addWidget(banner());

  // The old card is deleted with the old content, and without a story no new one is made, so
  // feedback() has to answer null from here on.
  feedback_ = nullptr;
  if (shown) {
    const std::vector<Scene> all = scenes(*shown, parts_.model.languages().capture().shortName());
    // Steps two scenes at a time. Seven scenes give three pairs and the name alone on the last
    // row; with one part missing, six give three full pairs. A pair is named after its left scene.
    for (std::size_t i = 0; i < all.size(); i += 2) {
      if (i + 1 < all.size()) {
        auto* pair = new TwoUp(760, std::nullopt, card(all[i], *shown), card(all[i + 1], *shown), block);
        pair->setObjectName(QStringLiteral("row-") + all[i].id);
        column->addWidget(pair);
      } else {
        column->addWidget(card(all[i], *shown));
      }
    }
    const DateWords dates(parts_.model.calendar());
    QLabel* footer = wrappedText(tr("Written by AI from your recent readings, saved words, answers and learning habits · %1")
                               .arg(dates.relative(shown->generatedTime(), parts_.model.now())),
                           Typography::sans(11.5, QFont::Medium), Palette::inkMuted(), block);
    footer->setObjectName(QStringLiteral("writtenLine"));
    column->addWidget(footer);
    // Filled only for the sample, as is the answer passed along with it: for a stored story
    // feedbackAnswer is ignored even when it is set.
    std::optional<PersonaChapter> preview;
    if (sample_) {
      preview = PersonaChapter::of(*sample_, QStringLiteral("sample"));
    }
    feedback_ = new PersonaFeedbackCard(parts_.model.stories(), parts_.sync, parts_.analytics, preview,
                                        sample_ ? parts_.feedbackAnswer : std::nullopt, block);
    column->addWidget(feedback_);
  } else {
    const Status now = status();
    // With enough material and nothing running or failed there is nothing to report, so the banner
    // stands alone.
    if (now != Status::Enough) column->addWidget(statusCard(now, input()));
  }
  column->addStretch(1);
  outer->addWidget(block, 1);
  outer->addStretch(0);
  // setWidget() would delete the previous content at once. Taking it out first and deleting it
  // later lets an event handler still running in one of its widgets finish. On the first build
  // there is nothing to take, hence the null test below.
  QWidget* old = scroll_->takeWidget();
  scroll_->setWidget(content);
  // Must follow setWidget(), which turns the background fill on by itself.
  content->setAutoFillBackground(false);
  if (old) old->deleteLater();
}

// Falls back to the persona's name both without a story and when the story has no line, so the
// title doesn't stay blank for want of a line.
QWidget* PersonaStoryPage::banner() {
  const std::optional<PersonaStory> shown = story();
  const QString title = shown && !shown->line.isEmpty() ? shown->line : parts_.persona.name;
  const QList<PersonaChapter> chapters = sample_ ? QList<PersonaChapter>{} : parts_.model.stories().chapters();
  auto* banner = new DinoBanner(chapterLabel(chapters), title,
                                greeting(parts_.displayName ? parts_.displayName() : std::nullopt), parts_.persona.art, 28);
  banner->setObjectName(QStringLiteral("storyBanner"));
  return banner;
}

// Three ids have a layout of their own; any other id is drawn as a question with picture, answer
// and basis. A further question scene therefore needs no branch here.
QWidget* PersonaStoryPage::card(const Scene& scene, const PersonaStory& story) {
  Q_UNUSED(story);
  auto* content = new QWidget;
  auto* c = bareColumn(content, 12);
  std::optional<QString> title;
  if (scene.id == QLatin1String("map")) {
    title = tr("Your learning map");
    if (!scene.text.isEmpty()) c->addWidget(prose(scene.text, 16, QFont::DemiBold, content));
    auto* axes = new QWidget(content);
    auto* a = bareColumn(axes, 10);
    // An axis without a trait still gets its row, with the axis's own symbol, muted colours and
    // "Still learning this", so the map also shows what is not known yet.
    for (const LearnerPortrait::Axis& axis : parts_.persona.axes) {
      const LearnerPortrait::Trait* trait = axis.trait();
      auto* row = bareRow(10);
      row->addWidget(new SymbolMark(trait ? trait->symbol : axis.symbol, 18, trait ? Palette::green() : Palette::unread(), axes),
                     0, Qt::AlignTop);
      auto* lines = new QWidget(axes);
      auto* l = bareColumn(lines, 1);
      l->addWidget(wrappedText(axis.title, Typography::sans(11.5), Palette::inkMuted(), lines));
      l->addWidget(wrappedText(trait ? trait->value : tr("Still learning this"), Typography::sans(13.5, QFont::DemiBold),
                         trait ? Palette::ink() : Palette::inkMuted(), lines));
      row->addWidget(lines, 1);
      a->addLayout(row);
    }
    c->addWidget(axes);
  } else if (scene.id == QLatin1String("unknown")) {
    title = tr("What Dravin can't tell yet");
    auto* row = bareRow(12);
    row->addWidget(prose(scene.text, 15, QFont::Normal, content), 1, Qt::AlignTop);
    row->addWidget(new PictureMark(QStringLiteral("V2DinoMagnify"), {64, 64}, content), 0, Qt::AlignTop);
    c->addLayout(row);
  } else if (scene.id == QLatin1String("name")) {
    // Drawn from the persona alone, not from the story. The title stays unset, as the small
    // heading inside the card takes its place.
    auto* row = bareRow(16);
    auto* lines = new QWidget(content);
    auto* l = bareColumn(lines, 6);
    l->addWidget(new Eyebrow(tr("So, you're"), lines));
    QLabel* name = wrappedText(parts_.persona.name, Typography::display(26), Palette::ink(), lines);
    name->setObjectName(QStringLiteral("personaName"));
    l->addWidget(name);
    l->addWidget(wrappedText(parts_.persona.summary, Typography::sans(13.5), Palette::inkSoft(), lines));
    row->addWidget(lines, 1, Qt::AlignVCenter);
    row->addWidget(new PictureMark(parts_.persona.art, {96, 96}, content), 0, Qt::AlignVCenter);
    c->addLayout(row);
  } else {
    auto* row = bareRow(12);
    QLabel* question = wrappedText(scene.question, Typography::display(19), Palette::ink(), content);
    question->setObjectName(QStringLiteral("question"));
    row->addWidget(question, 1, Qt::AlignTop);
    row->addWidget(new PictureMark(scene.art, {64, 64}, content), 0, Qt::AlignTop);
    c->addLayout(row);
    c->addWidget(prose(scene.part.text, 15, QFont::Normal, content));
    if (!scene.part.basis.isEmpty()) {
      // Read from the page's set, so a basis the learner opened is still open after a rebuild has
      // replaced the label.
      const bool open = openBasis_.contains(scene.id);
      auto* toggle = new QToolButton(content);
      toggle->setObjectName(QStringLiteral("basis-") + scene.id);
      toggle->setText((open ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + tr("Why Dravin thinks so"));
      toggle->setAutoRaise(true);
      toggle->setCursor(Qt::PointingHandCursor);
      toggle->setFont(Typography::sans(12.5, QFont::DemiBold));
      toggle->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 0; }").arg(Palette::forest().name()));
      c->addWidget(toggle, 0, Qt::AlignLeft);
      QLabel* basis = wrappedText(scene.part.basis, Typography::sans(12.5), Palette::inkSoft(), content);
      basis->setContentsMargins(0, 4, 0, 0);
      basis->setVisible(open);
      c->addWidget(basis);
      // Copied because the click comes long after `scene`, a reference into a vector local to
      // rebuild(), has gone. The two captured widgets share the toggle's parent, and the
      // connection ends with the toggle.
      const QString id = scene.id;
      connect(toggle, &QToolButton::clicked, this, [this, id, toggle, basis] {
        // Goes by the set and not by basis->isVisible(), which is also false whenever the page
        // itself is hidden.
        const bool nowOpen = !openBasis_.contains(id);
        if (nowOpen) openBasis_.insert(id);
        else openBasis_.remove(id);
        basis->setVisible(nowOpen);
        toggle->setText((nowOpen ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + tr("Why Dravin thinks so"));
      });
    }
  }
  auto* surface = new Surface(title, 24, content);
  surface->setObjectName(QStringLiteral("scene-") + scene.id);
  return surface;
}

QWidget* PersonaStoryPage::statusCard(Status status, const PersonaStoryInput& in) {
  auto* content = new QWidget;
  auto* c = bareColumn(content, 12);
  std::optional<QString> title;
  switch (status) {
    case Status::Writing: {
      auto* row = bareRow(16);
      row->addWidget(new PictureMark(QStringLiteral("V2StoryRead"), {84, 84}, content), 0, Qt::AlignVCenter);
      auto* lines = new QWidget(content);
      auto* l = bareColumn(lines, 6);
      l->addWidget(wrappedText(tr("Reading through everything you've learned…"), Typography::display(19), Palette::ink(), lines));
      auto* wait = bareRow(8);
      wait->addWidget(new RingSpinner(11, Palette::inkMuted(), lines));
      wait->addWidget(wrappedText(tr("This takes about half a minute."), Typography::sans(12.5), Palette::inkMuted(), lines), 1);
      l->addLayout(wait);
      row->addWidget(lines, 1, Qt::AlignVCenter);
      c->addLayout(row);
      break;
    }
    case Status::Failed: {
      c->addWidget(wrappedText(tr("I couldn't put it together just now."), Typography::display(19), Palette::ink(), content));
      auto* again = new PillButton(tr("Try again"), PillButton::Kind::Primary, 34, content);
      again->setObjectName(QStringLiteral("tryAgain"));
      connect(again, &PillButton::clicked, this, [this] { tryAgain(); });
      c->addWidget(again, 0, Qt::AlignLeft);
      break;
    }
    case Status::Material: {
      title = tr("Your story");
      c->addWidget(wrappedText(tr("A little more and it's ready. Read a few pieces and save words or answer after a section."),
                         Typography::sans(14), Palette::inkSoft(), content));
      // Capped at three so neither the count nor the bar overshoots: two readings give "2 of 3"
      // and a bar two thirds full, five give "3 of 3" and a full one. The explicit type lets the
      // container's size and the literal be compared.
      const qsizetype readings = std::min<qsizetype>(in.readings.size(), 3);
      auto* bar = new ProgressLine(static_cast<double>(readings) / 3.0, Palette::progress(), Palette::track(), 5, content);
      bar->setObjectName(QStringLiteral("materialBar"));
      bar->setMaximumWidth(220);
      c->addWidget(bar);
      QLabel* count = wrappedText(tr("%1 of %2 readings").arg(readings).arg(3), Typography::sans(12), Palette::inkMuted(), content);
      count->setObjectName(QStringLiteral("materialCount"));
      c->addWidget(count);
      break;
    }
    // Need no card, and rebuild() doesn't ask for one. They are listed in place of a default so
    // that a compiler can warn when a new status is left out.
    case Status::Story:
    case Status::Enough:
      break;
  }
  auto* surface = new Surface(title, 24, content);
  surface->setObjectName(QStringLiteral("status"));
  return surface;
}

}  // namespace dravin
