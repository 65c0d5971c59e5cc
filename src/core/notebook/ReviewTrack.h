#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

// The review schedule of one practice item that is not a word: a step on a
// fixed ladder of intervals, under the item's key.
class ReviewTrack : public store::Record {
 public:
  static constexpr const char* kEntityName = "ReviewTrack";
  static void describe(store::Entity<ReviewTrack>& e);

  // The interval in days of each step, 0 to 4.
  static constexpr std::array<int, 5> ladder{1, 3, 7, 21, 60};

  ReviewTrack();
  // A track on step 0, due at `dueAt`, never reviewed. Not inserted.
  ReviewTrack(const QString& key, const QDateTime& dueAt);

  // Stored fields, in schema order.
  QString key;
  int step = 0;
  QDateTime dueAt = QDateTime::currentDateTimeUtc();
  std::optional<QDateTime> lastAt;
  std::optional<QString> syncedFingerprint;

  // Moves `by` steps along the ladder (kept within it), reviewed at `now`
  // and due the new step's interval later in calendar days, at the same
  // time of day. The caller saves.
  void advance(int by, const QDateTime& now);
};

}  // namespace dravin
