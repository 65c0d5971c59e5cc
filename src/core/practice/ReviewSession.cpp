/*
 * Keeps the state of a run as a list of items, an index into it and an optional ending. begin
 * loads the list, and next handles each answer and either advances or calls finish; pause trims
 * the list and then goes through next as well. finish and stop set the ending, after which leave
 * leads to wrapUp and, once any level rises are dismissed, to reset. The page follows all this
 * through changed().
 */
#include "core/practice/ReviewSession.h"

#include <QVariantMap>

#include "core/account/Analytics.h"
#include "core/notebook/StoredReading.h"
#include "core/practice/ApplicationState.h"
#include "core/practice/PracticeQueue.h"
#include "core/practice/UsualPracticeHour.h"
#include "core/review/ReviewRules.h"
#include "core/review/StreakAnalytics.h"
#include "platform/store/Context.h"

namespace dravin {

// Members are initialised in the order the header declares them. clock_ has to stay ahead of
// startedAt_, and startedAt_ ahead of log_, because each is used to build the next.
ReviewSession::ReviewSession(store::Context& context, Defaults& defaults, const ReviewRules& rules,
                             const PracticeQueue& queue, LevelUp& levelUp, Analytics& analytics,
                             ApplicationState& application, Clock clock, QObject* parent)
    : QObject(parent),
      context_(context),
      defaults_(defaults),
      rules_(rules),
      queue_(queue),
      levelUp_(levelUp),
      analytics_(analytics),
      application_(application),
      clock_(std::move(clock)),
      startedAt_(clock_()),
      log_(startedAt_, queue.learningLanguage()) {
  // Practice time counts only while the application is in front.
  connect(&application_, &ApplicationState::becameActive, this, [this] { log_.resume(clock_()); });
  connect(&application_, &ApplicationState::resignedActive, this, [this] { log_.pause(context_, clock_()); });
}

// The index never moves past the last card, so after finish this still returns the last item until
// reset empties the list.
const ReviewItem* ReviewSession::current() const {
  if (index_ < 0 || size_t(index_) >= items_.size()) return nullptr;
  return &items_[size_t(index_)];
}

bool ReviewSession::isNoted(const QString& outcome) {
  return outcome != QLatin1String("skipped") && !outcome.startsWith(QLatin1String("cant_"));
}

void ReviewSession::begin(std::vector<ReviewItem> items) {
  if (items.empty()) return;  // nothing to practise: the page stays on its start screen
  items_ = std::move(items);
  index_ = 0;
  answered_ = 0;
  finished_ = false;
  ending_.reset();
  tally_ = ReviewTally{};
  startedAt_ = clock_();
  log_ = PracticeLog(startedAt_, queue_.learningLanguage());
  log_.resume(startedAt_);
  // The application signals report changes only, so a run that begins while the application is not
  // in front has to be paused here.
  if (!application_.isActive()) log_.pause(context_, startedAt_);

  QVariantMap properties{{QStringLiteral("planned"), int(items_.size())}};
  // Each family gets an entry, including those with a count of 0.
  for (ReviewFamily family : allCases<ReviewFamily>()) {
    const auto count = std::count_if(items_.begin(), items_.end(),
                                     [&](const ReviewItem& item) { return item.family() == family; });
    properties.insert(raw(family), int(count));
  }
  analytics_.capture(QStringLiteral("today_review_started"), properties);
  emit changed();
}

void ReviewSession::next(const ReviewItem& item, const QString& outcome) {
  // Counts skipped cards too, unlike the tally. After "correct", "skipped" and "wrong", answered_
  // is 3 while the tally has noted two items.
  ++answered_;
  if (isNoted(outcome)) {
    // Stays empty for a noted outcome that is neither "correct" nor "wrong", so the item is noted
    // without a verdict.
    std::optional<bool> verdict;
    if (outcome == QLatin1String("correct")) verdict = true;
    if (outcome == QLatin1String("wrong")) verdict = false;
    tally_.note(item, verdict);
  }
  rules_.answered(item, outcome);
  const QDateTime now = clock_();
  log_.card(answered_, context_, now);
  context_.save();  // a failed save keeps the answers pending for the next one
  // With 5 items, index 3 moves on to 4; at index 4 the test is 5 < 5, so the run finishes and the
  // index stays valid.
  if (size_t(index_) + 1 < items_.size()) {
    ++index_;
  } else {
    finish();
  }
  emit changed();
}

// Emits nothing itself: next, its caller, emits changed() once the ending is set. A single reading
// of the clock serves the log, the rules and the usual practice hour.
void ReviewSession::finish() {
  const QDateTime now = clock_();
  finished_ = true;
  log_.close(true, context_, now);
  const auto outcome = rules_.completed(answered_, startedAt_, now);
  StreakAnalytics::record(analytics_, outcome, StreakAnalytics::Trigger::Review);
  UsualPracticeHour::noteReviewFinished(defaults_, now, rules_.calendar());
  ending_ = Ending{Ending::Kind::Complete, std::nullopt};
}

void ReviewSession::pause(ReviewFamily family, const ReviewItem& item, const QString& outcome) {
  const ReviewItem answered = item;  // the caller may pass an item of the list rebuilt below
  ReviewPause::pause(defaults_, family, clock_());
  std::vector<ReviewItem> kept;
  for (size_t i = 0; i < items_.size(); ++i) {
    // Items up to and including the current one stay whatever their family, so index_ still points
    // at the same card. For speak, listen, speak, listen at index 0, pausing speak leaves speak,
    // listen, listen, and next moves to the first listen. If nothing is left after the current
    // card, next finishes the run.
    if (i <= size_t(index_) || items_[i].family() != family) kept.push_back(items_[i]);
  }
  items_ = std::move(kept);
  next(answered, outcome);
}

void ReviewSession::stop() {
  rules_.abandoned(answered_, int(items_.size()), current());
  log_.close(false, context_, clock_());
  context_.save();
  // The planned number is the current list size, so items removed by a family pause are not in it.
  ending_ = Ending{Ending::Kind::Summary, Stopped{answered_, int(items_.size())}};
  confirmingQuit_ = false;
  emit changed();
}

void ReviewSession::leave() {
  if (ending_) {
    wrapUp();
    return;
  }
  // A skipped card raises answered_, so even one skip leads to the question below instead of a
  // silent exit.
  if (tally_.answered == 0 && answered_ == 0) {
    rules_.abandoned(0, int(items_.size()), current());
    log_.close(false, context_, clock_());
    context_.save();
    reset();
    return;
  }
  // The run goes on behind the question: stop() ends it, and setConfirmingQuit(false) returns to
  // it.
  setConfirmingQuit(true);
}

void ReviewSession::setConfirmingQuit(bool confirming) {
  if (confirmingQuit_ == confirming) return;
  confirmingQuit_ = confirming;
  emit changed();
}

void ReviewSession::wrapUp() {
  auto rises = levelUp_.check(LevelUp::Trigger::Review, queue_.learningLanguage(), clock_());
  if (rises.empty()) {
    reset();
    return;
  }
  // The items and the ending are kept while the rises are shown; dismissLevelUps does the reset
  // later.
  levelUps_ = std::move(rises);
  emit changed();
}

void ReviewSession::dismissLevelUps() {
  levelUps_.clear();
  reset();
}

// The tally, answer count, start time and log keep their old values until begin replaces them.
void ReviewSession::reset() {
  items_.clear();
  index_ = 0;
  finished_ = false;
  ending_.reset();
  emit changed();
}

void ReviewSession::showSummary() {
  // Only the completion screen moves on to the summary. A run ended early is already there, and
  // replacing its ending would lose the Stopped counts.
  if (!ending_ || ending_->kind != Ending::Kind::Complete) return;
  ending_ = Ending{Ending::Kind::Summary, std::nullopt};
  emit changed();
}

// Sets only what the end screens read, without calling the rules, the log or the store. The 1 of
// 10 for "stopped" is fixed and does not match the two sample items.
void ReviewSession::debugEnding(const QString& name) {
  items_ = sample(QStringLiteral("speak"));
  for (auto& item : sample(QStringLiteral("listen"))) items_.push_back(std::move(item));
  tally_ = ReviewTally{};
  for (const auto& item : items_) tally_.note(item, true);
  if (name == QLatin1String("complete")) {
    ending_ = Ending{Ending::Kind::Complete, std::nullopt};
  } else if (name == QLatin1String("stopped")) {
    ending_ = Ending{Ending::Kind::Summary, Stopped{1, 10}};
  } else {
    ending_ = Ending{Ending::Kind::Summary, std::nullopt};
  }
  emit changed();
}

std::vector<ReviewItem> ReviewSession::sample(const QString& kind) {
  const StoredCaption line{64, 4.5, QStringLiteral("The best way to learn a language is to use it every day.")};
  // Each call makes a new id, so the speak and listen samples belong to separate readings with the
  // same text.
  auto reading = std::make_shared<StoredReading>(
      QUuid::createUuid(), QStringLiteral("How to learn any language"), QStringLiteral("video"),
      QStringLiteral("YouTube"), std::nullopt, std::nullopt,
      QList<StoredSection>{StoredSection{std::nullopt, 3,
                                         {QStringLiteral("Most people study a language as a subject. The ones who get "
                                                         "fluent use it as a tool, a little every day, for things they "
                                                         "already care about.")}}},
      3);
  reading->videoID = QStringLiteral("arj7oStGLkU");
  reading->captions = {line};
  reading->captionsManual = false;
  reading->sectionIndex = 1;
  if (kind == QLatin1String("speak")) return {ReviewItem::speakLesson(reading)};
  return {ReviewItem::listen(reading, line)};
}

}  // namespace dravin
