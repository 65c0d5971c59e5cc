/*
 * Stores a review track and moves it along its ladder of intervals.
 */
#include "core/notebook/ReviewTrack.h"

#include <algorithm>

#include "core/time/Calendar.h"

namespace dravin {

void ReviewTrack::describe(store::Entity<ReviewTrack>& e) {
  e.field("key", &ReviewTrack::key)
      .field("step", &ReviewTrack::step)
      .field("dueAt", &ReviewTrack::dueAt)
      .field("lastAt", &ReviewTrack::lastAt)
      .field("syncedFingerprint", &ReviewTrack::syncedFingerprint);
}

ReviewTrack::ReviewTrack() = default;

ReviewTrack::ReviewTrack(const QString& key, const QDateTime& dueAt) : key(key), dueAt(dueAt) {}

void ReviewTrack::advance(int by, const QDateTime& now) {
  // Added as 64-bit so that no change, however large, overflows before the clamp.
  step = int(std::clamp<qint64>(qint64(step) + by, 0, qint64(ladder.size()) - 1));
  lastAt = now;
  // Uses the step set above, whose clamp keeps the index in range: step 3 moved by 2 stops at 4,
  // due in 60 days. If the calendar gives no date, the item is due now.
  dueAt = Calendar::current().addingDays(ladder[size_t(step)], now).value_or(now);
}

}  // namespace dravin
