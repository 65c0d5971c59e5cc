#include "core/practice/ReviewSignal.h"

#include <QTimer>

#include <algorithm>

#include "core/notebook/Capture.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/NotebookSchema.h"
#include "core/notebook/Word.h"
#include "core/practice/PracticeQueue.h"
#include "core/review/ReviewRules.h"
#include "core/review/ReviewScheduler.h"
#include "platform/logging/Log.h"
#include "platform/memory/FreedMemory.h"
#include "platform/store/Container.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

// Whether today's queue over the notebook at `path` holds anything, read and
// built on the calling thread with a container of its own; none when the
// file cannot be read.
std::optional<bool> queuedBeside(const QString& path, TodayQueue::Input input) {
  store::Container reader;
  registerNotebookTypes(reader);
  QString error;
  if (!reader.openForReading(path, &error)) {
    qCWarning(lcApp, "practice due: %s", qUtf8Printable(error));
    return std::nullopt;
  }
  store::Context& context = reader.mainContext();
  input.words = context.fetch(store::Fetch<Word>{});
  input.readings = context.fetch(store::Fetch<StoredReading>{});
  input.reflections = context.fetch(store::Fetch<StoredReflection>{});
  input.tracks = context.fetch(store::Fetch<ReviewTrack>{});
  input.asks = context.fetch(store::Fetch<StoredAsk>{});
  input.dueWords = TodayQueue::dueWords(context, input.language, input.now, input.calendar);
  const bool queued = !TodayQueue::build(input).isEmpty();
  input = TodayQueue::Input{};  // the records go before their container
  return queued;
}

}  // namespace

ReviewSignal::ReviewSignal(store::Context& context, const PracticeQueue& queue, const ReviewRules& rules, QObject* parent)
    : QObject(parent), context_(context), queue_(queue), rules_(rules) {}

ReviewSignal::~ReviewSignal() {
  // Its answer, posted to this object, goes with it.
  if (beside_.joinable()) beside_.join();
}

void ReviewSignal::readBeside(const QString& path) { besidePath_ = path; }

void ReviewSignal::start() {
  if (besidePath_.isEmpty()) return refresh();
  scheduled_ = false;
  if (reading_) {
    again_ = true;
    return;
  }
  reading_ = true;
  again_ = false;
  if (beside_.joinable()) beside_.join();  // ended: it posted its answer
  beside_ = std::thread([this, path = besidePath_, input = queue_.settings()]() mutable {
    const std::optional<bool> queued = queuedBeside(path, std::move(input));
    // The notebook read here is let go of: the process goes back to its size.
    returnFreedMemory();
    QMetaObject::invokeMethod(this, [this, queued] { finishBeside(queued); }, Qt::QueuedConnection);
  });
}

void ReviewSignal::finishBeside(std::optional<bool> queued) {
  reading_ = false;
  if (again_) return start();
  lastRefresh_.start();
  // The records of an earlier refresh here are not needed any more.
  words_.clear();
  readings_.clear();
  reflections_.clear();
  tracks_.clear();
  if (queued) setDue(*queued && !rules_.reviewedToday(queue_.now()));
  emit refreshed();
}

void ReviewSignal::refresh() {
  scheduled_ = false;
  // A read that fails gives an empty list, and so nothing due.
  words_ = context_.fetch(store::Fetch<Word>{});
  readings_ = context_.fetch(store::Fetch<StoredReading>{});
  reflections_ = context_.fetch(store::Fetch<StoredReflection>{});
  tracks_ = context_.fetch(store::Fetch<ReviewTrack>{});
  const TodayQueue today = queue_.queue(words_, readings_, reflections_, tracks_);
  lastRefresh_.start();
  setDue(!today.isEmpty() && !rules_.reviewedToday(queue_.now()));
  emit refreshed();
}

void ReviewSignal::setDue(bool due) {
  const bool changed = due != due_;
  due_ = due;
  if (changed) emit dueChanged(due_);
}

void ReviewSignal::refreshUnlessFresh() {
  if (reading_ || (!scheduled_ && lastRefresh_.isValid() && lastRefresh_.elapsed() < kFreshMs)) return;
  start();
}

void ReviewSignal::followSaves() {
  connect(&context_, &store::Context::recordsSaved, this, &ReviewSignal::saved, Qt::UniqueConnection);
}

void ReviewSignal::saved(const store::SavedRecords& records) {
  const std::type_index practised[]{typeid(Word),        typeid(Capture),     typeid(StoredReading),
                                                         typeid(StoredReflection), typeid(ReviewTrack), typeid(StoredAsk)};
  bool touched = false;
  for (const std::type_index& type : practised) touched = touched || records.touches(type);
  if (!touched) return;
  // A read beside under way may have begun before this save.
  if (reading_) {
    again_ = true;
    return;
  }
  // A refresh to come reads it all (the first one, after the launch, among them).
  if (scheduled_ || !lastRefresh_.isValid()) return;
  // A capture: words and their captures, nothing else the queue reads.
  const bool capture = !records.touches(typeid(StoredReading)) && !records.touches(typeid(StoredReflection)) &&
                       !records.touches(typeid(ReviewTrack)) && !records.touches(typeid(StoredAsk)) &&
                       records.deleted<Word>().empty() && records.deleted<Capture>().empty();
  if (capture && due_ && records.updated<Word>() == 0 && records.updated<Capture>() == 0) return;
  if (capture) {
    const std::vector<store::Ref<Word>> written = records.written<Word>();
    if (!written.empty() && !rules_.reviewedToday(queue_.now())) {
      // A few words for the choices of a question: the whole notebook holds
      // at least these.
      const std::vector<store::Ref<Word>> others = context_.fetch(store::Fetch<Word>().limit(kChoiceSample));
      for (const auto& word : written) {
        if (TodayQueue::recallsToday(word, others, queue_.learningLanguage(), queue_.now(), queue_.calendar()) &&
            atTheFront(word)) {
          setDue(true);
          return;
        }
      }
    }
  }
  scheduleRefresh();
}

bool ReviewSignal::atTheFront(const store::Ref<Word>& word) {
  // The queue asks about its first due words only, and at least this many
  // of them whatever else it holds: when those ahead of the word make no
  // question, a queue with the word in it may still be empty.
  constexpr int kAsked = TodayQueue::kLimit - TodayQueue::kMixed;
  const int state = word->review.stateRaw;
  // A new word's place among the new words needs all of them: a refresh finds it.
  if (cardStateFromRaw(state) == CardState::New) return false;
  const auto front = ReviewScheduler::gradedQueue(context_, queue_.now(), kAsked, queue_.calendar(),
                                                  TodayQueue::recallSource(queue_.learningLanguage()));
  return std::find(front.begin(), front.end(), word) != front.end();
}

void ReviewSignal::scheduleRefresh() {
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    if (scheduled_) start();
  });
}

}  // namespace dravin
