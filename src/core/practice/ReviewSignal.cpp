#include "core/practice/ReviewSignal.h"

#include <QTimer>

#include "core/notebook/ReviewTrack.h"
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
  const bool due = !today.isEmpty() && !rules_.reviewedToday(queue_.now());
  const bool changed = due != due_;
  due_ = due;
  if (changed) emit dueChanged(due_);
  emit refreshed();
}

void ReviewSignal::scheduleRefresh() {
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    if (scheduled_) refresh();
  });
}

}  // namespace dravin
