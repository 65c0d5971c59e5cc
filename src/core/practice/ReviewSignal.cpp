#include "core/practice/ReviewSignal.h"

#include <QTimer>

#include "core/notebook/Capture.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/practice/PracticeQueue.h"
#include "core/review/ReviewRules.h"
#include "platform/store/Context.h"

namespace dravin {

ReviewSignal::ReviewSignal(store::Context& context, const PracticeQueue& queue, const ReviewRules& rules, QObject* parent)
    : QObject(parent), context_(context), queue_(queue), rules_(rules) {}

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
  if (!scheduled_ && lastRefresh_.isValid() && lastRefresh_.elapsed() < kFreshMs) return;
  refresh();
}

void ReviewSignal::followSaves() {
  connect(&context_, &store::Context::recordsSaved, this, &ReviewSignal::saved, Qt::UniqueConnection);
}

void ReviewSignal::saved(const store::SavedRecords& records) {
  const std::type_index practised[]{typeid(Word),        typeid(Capture),     typeid(StoredReading),
                                                         typeid(StoredReflection), typeid(ReviewTrack), typeid(StoredAsk)};
  bool touched = false;
  for (const std::type_index& type : practised) touched = touched || records.touches(type);
  // Nothing the queue reads, or a refresh to come that reads it all (the
  // first one, after the launch, among them).
  if (!touched || scheduled_ || !lastRefresh_.isValid()) return;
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
        if (TodayQueue::recallsToday(word, others, queue_.learningLanguage(), queue_.now(), queue_.calendar())) {
          setDue(true);
          return;
        }
      }
    }
  }
  scheduleRefresh();
}

void ReviewSignal::scheduleRefresh() {
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    if (scheduled_) refresh();
  });
}

}  // namespace dravin
