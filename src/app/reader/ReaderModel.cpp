/*
 * Drives one open reading: which section shows, which panel stands beside it, and what the
 * reader's behaviour says about their level. Scrolling, visible time and looked-up words gather
 * per section, and endSection() turns them into evidence once, when the section is finished or
 * left. moveTo() closes the old section before it switches and resets. Making the next part and
 * checking a reflection are coroutines that may outlive the model, so each checks a guarded
 * pointer after its await. Changes to the reading are made through edit() and written when the
 * store's context is saved.
 */
#include "app/reader/ReaderModel.h"

#include <QPointer>

#include <algorithm>

#include "core/account/Analytics.h"
#include "core/language/LearnerLanguage.h"
#include "core/learner/LearnerModel.h"
#include "core/learner/ReadingSectionSignal.h"
#include "core/learner/WordLevels.h"
#include "core/notebook/Kind.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebookstore/Store.h"
#include "core/reading/ReaderLayout.h"
#include "core/reading/ReaderSelection.h"
#include "core/reading/ReadingSeries.h"
#include "core/reading/ReadingService.h"
#include "core/review/ReviewStreak.h"
#include "core/review/StreakAnalytics.h"
#include "core/text/Graphemes.h"
#include "platform/logging/Log.h"
#include "platform/store/Fetch.h"

namespace dravin {

namespace {

// What a captured paragraph may hold.
constexpr qsizetype kParagraphLimit = 1200;

// A static object, so the reference that section() hands out stays valid.
const Section& emptySection() {
  static const Section none;
  return none;
}

// Joins the heading, if there is one, and the paragraphs with line breaks. Both the section's word
// count and the reflection check work from this text.
QString sectionText(const Section& section) {
  QStringList parts;
  if (section.heading && !section.heading->isEmpty()) parts << *section.heading;
  for (const Paragraph& paragraph : section.paragraphs) parts << paragraph.text;
  return parts.join(QLatin1Char('\n'));
}

}  // namespace

ReaderModel::ReaderModel(store::Ref<StoredReading> reading, Services services, OpenLibrary openLibrary,
                         QObject* parent)
    : QObject(parent),
      reading_(std::move(reading)),
      services_(std::move(services)),
      openLibrary_(std::move(openLibrary)),
      maker_(services_.maker),
      article_(reading_->article()) {
  // A stored position past the end is pulled back: index 7 in an article of 5 sections opens
  // section 4. With no sections the upper bound is held at 0, because clamp needs its bounds in
  // order.
  index_ = std::clamp(reading_->sectionIndex, 0, std::max(sectionCount() - 1, 0));
  reading_.edit()->lastOpenedAt = services_.now().toUTC();
}

ReaderModel::~ReaderModel() = default;

const Section& ReaderModel::section() const {
  // An article without sections still has index 0, so callers get an empty section here and need
  // no check of their own.
  if (index_ < 0 || index_ >= sectionCount()) return emptySection();
  return article_.sections[index_];
}

void ReaderModel::setPanel(Panel panel) {
  // The card is dropped before the early return, so it goes even when the panel asked for is
  // already showing.
  if (panel != Panel::Card) card_.reset();
  if (panel_ == panel) return;
  panel_ = panel;
  emit panelChanged();
}

void ReaderModel::setAnswer(const QString& answer) {
  if (answer_ == answer) return;
  answer_ = answer;
  emit answerChanged();
}

double ReaderModel::dwellSeconds() const {
  double seconds = dwellSeconds_;
  // Adds the stretch still running without banking it: 25 s banked and 10 s in view since then
  // give 35. Banking is left to addDwell().
  if (visibleSince_) seconds += double(visibleSince_->msecsTo(services_.now())) / 1000.0;
  return seconds;
}

QString ReaderModel::learningLanguage() const { return services_.languages.capture().code(); }

// Difficulty.

bool ReaderModel::asksDifficulty() const {
  // The question is about the reading's level, so a reading without one is never asked about.
  return reading_->readingLevel().has_value() && !reading_->difficultyFeedback.has_value();
}

void ReaderModel::answerDifficulty(LearnerModel::DifficultyFeedback answer) {
  const std::optional<CEFRLevel> level = reading_->readingLevel();
  // Once per reading: the block turns into its reply and is not asked again.
  if (!level || answeredDifficulty_ || reading_->difficultyFeedback) return;
  // The answer goes on the record before the learner model is told, and the single save below
  // comes after both.
  reading_.edit()->difficultyFeedback = raw(answer);
  answeredDifficulty_ = answer;
  LearnerModel::feedback(answer,
                         LearnerModel::AnsweredReading{.level = *level,
                                                       .exploration = reading_->isExploration,
                                                       .readingID = reading_->id,
                                                       .language = reading_->languageRaw},
                         learningLanguage(), services_.store.context(), services_.now());
  services_.store.context().save();
  services_.analytics.capture(QStringLiteral("reading_difficulty_feedback"),
                              {{QStringLiteral("answer"), raw(answer)}, {QStringLiteral("level"), raw(*level)}});
  emit difficultyChanged();
}

QString ReaderModel::replyFor(LearnerModel::DifficultyFeedback answer, std::optional<CEFRLevel> level) {
  using F = LearnerModel::DifficultyFeedback;
  switch (answer) {
    case F::Easy:
      // Nothing lies above the top level, so the usual promise of a harder reading would be
      // untrue. An unknown level gets the usual reply.
      if (level && !above(*level)) return QStringLiteral("Nice. This is already the hardest level, so the next one stays here.");
      return QStringLiteral("Nice. Your next reading will be a step harder.");
    case F::Right:
      return QStringLiteral("Great. Your next reading will stay at this level.");
    case F::Hard:
      if (level && !below(*level)) return QStringLiteral("Got it. This is already the simplest level, so the next one stays here.");
      return QStringLiteral("Got it. Your next reading will be a bit easier.");
  }
  return {};
}

QString ReaderModel::reply(LearnerModel::DifficultyFeedback answer) const {
  return replyFor(answer, reading_->readingLevel());
}

// Parts.

std::optional<ReaderModel::NextPart> ReaderModel::nextPart() const {
  // The next part is offered only at the end of this one. It is returned even when it can be
  // neither opened nor made, with `available` false, so the panel can tell that case from having
  // no further part.
  if (!isLastSection() || !hasNextPart(*reading_)) return std::nullopt;
  return NextPart{.index = reading_->partIndex + 1,
                  .count = reading_->partCount,
                  .available = storedNextPart() != nullptr || canMakeNextPart(*reading_, services_.held)};
}

SectionBreakContent ReaderModel::sectionBreak() const {
  const int next = index_ + 1;
  return SectionBreakContent::of(SectionBreakContent::Facts{
      .index = index_,
      .sections = sectionCount(),
      .nextPart = nextPart(),
      .title = reading_->title,
      .sectionMinutes = section().minutes,
      .nextSectionMinutes = next < sectionCount() ? article_.sections[next].minutes : 0,
      .totalMinutes = reading_->totalMinutes,
      .saved = savedHere_,
      .asked = askedHere_,
  });
}

// Finds the part by series and position: from part index 1 it looks for index 2 in the same
// series. A reading outside a series has none.
store::Ref<StoredReading> ReaderModel::storedNextPart() const {
  if (!reading_->seriesID) return nullptr;
  store::Fetch<StoredReading> fetch;
  fetch.where(&StoredReading::seriesID, store::Op::Equal, *reading_->seriesID)
      .where(&StoredReading::partIndex, store::Op::Equal, reading_->partIndex + 1);
  const auto found = services_.store.context().fetch(fetch);
  return found.empty() ? nullptr : found.front();
}

void ReaderModel::continueToNextPart() {
  if (maker_.making()) return;
  // A part that is already stored is opened as it is, so going on twice from the same part doesn't
  // make it again.
  if (const auto stored = storedNextPart()) {
    openReading(stored);
    closeWindow();
    return;
  }
  services_.analytics.capture(QStringLiteral("reading_next_part"),
                              {{QStringLiteral("part"), reading_->partIndex + 1},
                               {QStringLiteral("count"), reading_->partCount}});
  // The old failure is cleared before the making panel shows, so it can't be taken for the result
  // of the new try.
  if (partFailure_) {
    partFailure_.reset();
    emit partFailureChanged();
  }
  setPanel(Panel::MakingPart);
  makeNextPart();
}

QCoro::Task<void> ReaderModel::makeNextPart() {
  const QPointer<ReaderModel> self(this);
  const auto request = nextPartRequest(*reading_, services_.held);
  // Without the rest of the text there is nothing to make from, so the learner returns to the
  // section break with the reason.
  if (!request) {
    partFailure_ = QStringLiteral("The rest of this text isn't on this computer.");
    emit partFailureChanged();
    setPanel(Panel::SectionBreak);
    co_return;
  }
  // The next part takes over this reading's source link and cover, since the request itself
  // carries only the text to come and its place.
  const store::Ref<StoredReading> made =
      co_await maker_.make(request->request, reading_->sourceURL, reading_->coverURL, request->part);
  if (!self) co_return;
  if (!made) {
    partFailure_ = maker_.failure().value_or(QStringLiteral("Couldn't make the next part. Try again."));
    emit partFailureChanged();
    setPanel(Panel::SectionBreak);
    co_return;
  }
  openReading(made);
  closeWindow();
}

// Level rises.

void ReaderModel::checkLevelUp() {
  std::vector<LevelUp::Rise> rises =
      services_.levelUp.check(LevelUp::Trigger::Reading, LearnerModel::languageKey(learningLanguage()), services_.now());
  if (rises.empty()) return;
  // Added to the rises not yet dismissed, so a second check doesn't hide the first one's news.
  levelUps_.insert(levelUps_.end(), rises.begin(), rises.end());
  emit levelUpsChanged();
}

void ReaderModel::dismissLevelUps() {
  levelUps_.clear();
  emit levelUpsChanged();
  if (closesAfterLevelUp_) closeWindow();
}

// Reading the section.

void ReaderModel::pick(const QString& word, const std::optional<QString>& sentence,
                       const std::optional<QString>& paragraph) {
  const QString text = ReaderSelection::trimmedWord(word);
  // Text that trims to nothing, or is too long for a lookup, leaves the current card and panel
  // alone.
  if (text.isEmpty() || kindOf(text) == Kind::TooLong) return;
  Selection selection;
  selection.text = text;
  selection.source.app = QStringLiteral("Dravin");
  selection.source.desktopID = Source::typed().desktopID;
  selection.source.windowTitle = reading_->title;
  if (reading_->sourceURL) {
    // The prefix covers both http and https. A link of another kind is not given as the web
    // source.
    if (const auto url = Source::parseURL(*reading_->sourceURL); url && url->scheme().startsWith(QLatin1String("http"))) {
      selection.source.web = url;
    }
  }
  // A sentence over the limit is left out whole, while a long paragraph is cut to its first 1200
  // graphemes, which keeps combined characters unbroken.
  if (sentence && Graphemes::count(*sentence) <= ReaderSelection::kSentenceLimit) selection.sentence = sentence;
  if (paragraph && !paragraph->isEmpty()) selection.paragraph = Graphemes::prefix(*paragraph, kParagraphLimit);
  selection.readingID = reading_->id;
  card_ = selection;
  // Each lookup also counts against the section: endSection() reports the size of this collection
  // as frictions.
  lookedUp_ << text;
  services_.analytics.capture(QStringLiteral("mac_lookup_shown"), {{QStringLiteral("input"), QStringLiteral("reader")}});
  // setPanel() would stay silent when a card is already open, so the panel is set directly and the
  // signal is sent each time. A second word then replaces the first on screen.
  if (panel_ != Panel::Card) {
    panel_ = Panel::Card;
  }
  emit panelChanged();
  emit countsChanged();
}

void ReaderModel::didScroll(double fraction) {
  // Moves that the layout rules don't count as scrolling change nothing and send no signal.
  if (!ReaderLayout::countsAsScroll(scrolled_, fraction)) return;
  scrolled_ = fraction;
  // The furthest point only grows. After counted scrolls to 0.8 and back to 0.3, `scrolled_` is
  // 0.3, while `reached_` and the stored progress stay at 0.8 or above.
  reached_ = std::max(reached_, fraction);
  if (fraction > reading_->sectionProgress) reading_.edit()->sectionProgress = fraction;
  emit scrolledChanged();
}

void ReaderModel::setVisible(bool visible) {
  if (visible) {
    // A repeated "visible" keeps the first start time, so the time already running isn't lost.
    if (!visibleSince_) visibleSince_ = services_.now();
    return;
  }
  // The time is banked before the start is cleared, because addDwell() does nothing without a
  // start.
  addDwell();
  visibleSince_.reset();
}

void ReaderModel::addDwell() {
  if (!visibleSince_) return;
  const QDateTime now = services_.now();
  // A clock set back would give a negative span, which counts as zero. Moving the start to now
  // keeps the same seconds from being added again by the next call.
  dwellSeconds_ += std::max(0.0, double(visibleSince_->msecsTo(now)) / 1000.0);
  visibleSince_ = now;
}

void ReaderModel::beginSection() {
  dwellSeconds_ = 0;
  // In a visible window the new section's clock starts now; in a hidden one it stays unset until
  // setVisible().
  if (visibleSince_) visibleSince_ = services_.now();
  reached_ = 0;
  lookedUp_.clear();
  completed_ = false;
  ended_ = false;
  card_.reset();
}

// Expects an index within the article; jump() and next() check it. endSection() must come first,
// since it reads the old index, dwell time and lookups that the lines below overwrite.
void ReaderModel::moveTo(int to) {
  endSection();
  index_ = to;
  scrolled_ = 0;
  reading_.edit()->sectionIndex = to;
  reading_.edit()->sectionProgress = 0;
  services_.store.context().save();
  beginSection();
  emit sectionChanged();
  emit scrolledChanged();
}

void ReaderModel::jump(int to) {
  if (to == index_ || to < 0 || to >= sectionCount()) return;
  moveTo(to);
  setPanel(Panel::Hint);
}

void ReaderModel::next() {
  // The check comes before the test for a last section, so a rise is also noticed at the end of
  // the reading. A section closed by finishSection() has already handed in its evidence by then.
  checkLevelUp();
  if (index_ + 1 >= sectionCount()) return;
  moveTo(index_ + 1);
  setPanel(Panel::Hint);
}

void ReaderModel::endSection() {
  // Finishing a section and then moving on calls this twice; the flag keeps its evidence from
  // being written twice.
  if (ended_) return;
  addDwell();
  ended_ = true;
  const std::optional<CEFRLevel> level = reading_->readingLevel();
  // Evidence is measured against a level, so a reading without one leaves none.
  if (!level || sectionCount() == 0) return;
  ReadingSectionSignal signal;
  signal.level = *level;
  signal.exploration = reading_->isExploration;
  signal.readingID = reading_->id;
  signal.sectionIndex = index_;
  signal.tokens = ReaderSelection::words(sectionText(section()));
  signal.wordCount = static_cast<int>(signal.tokens.size());
  signal.frictions = static_cast<int>(lookedUp_.size());
  signal.dwellSeconds = dwellSeconds_;
  // A finished section counts as read to the end, however far it was scrolled. One left early
  // keeps its furthest point, such as 0.6.
  signal.reached = completed_ ? 1.0 : reached_;
  signal.completed = completed_;
  signal.lookedUp = lookedUp_;
  signal.language = LearnerModel::languageKey(reading_->language());
  const QDateTime now = services_.now();
  store::Context& context = services_.store.context();
  if (auto evidence = signal.evidence(now)) context.insert(std::move(evidence));
  // Words count as met only when the section was finished. Leaving early can still give evidence
  // about the reading, but none about vocabulary.
  if (completed_) {
    if (auto vocabulary = signal.vocabularyEvidence(services_.wordLevels, now)) context.insert(std::move(vocabulary));
    signal.recordExposure(services_.wordLevels, context, now);
  }
  if (!context.save()) qCWarning(lcApp, "reader: the section's evidence is kept for the next save");
}

void ReaderModel::finishSection() {
  // Pressing finish again only brings the section break back; the streak and the evidence are not
  // touched a second time.
  if (!completed_) {
    // These are set before endSection(), which reads them to decide what evidence to write.
    completed_ = true;
    reached_ = 1;
    reading_.edit()->sectionProgress = 1;
    // Keeps the first finishing time when the last section is read again.
    if (isLastSection() && !reading_->finishedAt) reading_.edit()->finishedAt = services_.now().toUTC();
    endSection();
    const ReviewStreak::Outcome outcome = services_.streak.noteCompleted(services_.now(), services_.calendar);
    StreakAnalytics::record(services_.analytics, outcome, StreakAnalytics::Trigger::Reading);
  }
  setPanel(Panel::SectionBreak);
}

void ReaderModel::noteSaved() {
  // Moving to another section doesn't reset this count, so the section break shows the total since
  // the model was made.
  ++savedHere_;
  emit countsChanged();
}

void ReaderModel::noteAsked() {
  ++askedHere_;
  emit countsChanged();
}

// Reflection.

void ReaderModel::submitReflection() {
  const QString text = answer_.trimmed();
  // One check at a time: reflect() sets `reflecting_` before its first await, so a second press
  // finds it set.
  if (text.isEmpty() || reflecting_) return;
  reflect(text);
}

QCoro::Task<void> ReaderModel::reflect(QString answer) {
  const QPointer<ReaderModel> self(this);
  reflecting_ = true;
  feedback_.reset();
  feedbackFailed_ = false;
  emit feedbackChanged();
  ReflectRequest request;
  request.section = sectionText(section());
  request.question = QString::fromLatin1(kReflectionQuestion);
  request.answer = answer;
  request.source = LearnerLanguage::serverCode(learningLanguage());
  request.target = services_.languages.definition().code();
  // Held apart from the model because the lines after the await use them even when the model is
  // gone. The store itself must outlive the check.
  const store::Ref<StoredReading> reading = reading_;
  Store& store = services_.store;
  const auto result = co_await services_.reading.reflect(std::move(request));
  // The answer is the learner's: it is kept even when the window closed
  // while the check was under way, and kept at once, not at the next step.
  std::optional<QString> takeaway;
  std::optional<Reflection::Grasp> grasp;
  if (result.ok()) {
    takeaway = result.value().takeaway;
    grasp = result.value().grasp;
  }
  // A failed check stores the question and answer with no takeaway and no grasp.
  auto stored = std::make_shared<StoredReflection>(QString::fromLatin1(kReflectionQuestion), answer, takeaway,
                                                   reading->title, reading->id);
  if (grasp) stored->graspRaw = raw(*grasp);
  store.context().insert(std::move(stored));
  if (!store.context().save()) qCWarning(lcApp, "reader: the reflection is kept for the next save");
  // From here on the model's own state is touched, so this test has to stay below the save and
  // above everything that follows.
  if (!self) co_return;
  reflecting_ = false;
  if (result.ok()) {
    feedback_ = result.value();
  } else {
    feedbackFailed_ = true;
    qCInfo(lcApp, "reader: reflection check failed");
  }
  emit feedbackChanged();
  // The feedback panel opens after a failed check too, with `feedbackFailed_` telling it which
  // case to show.
  setPanel(Panel::Feedback);
}

}  // namespace dravin
