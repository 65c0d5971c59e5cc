#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/time/Calendar.h"

namespace dravin {

class StoredReading;
namespace store {
class Context;
}

// The passage of a started reading that a lesson card asks about: a long
// paragraph read so far, preferring those holding a sentence the learner
// captured there, the same all day and the next one the next day. A short
// choice gets the following long paragraph added.
class ReviewPassage {
 public:
  static constexpr int kFewestWords = 15;
  static constexpr int kSnippetLength = 40;
  static constexpr int kShortestSnippet = 12;
  static constexpr int kJoinUpTo = 59;

  // None when no paragraph read so far is long enough.
  static std::optional<QString> pick(const StoredReading& reading, store::Context& context, const QDateTime& now,
                                     const Calendar& calendar = Calendar::current());
};

// The prompt shown when the learner tries to leave practice early.
class ReviewStopCopy {
 public:
  static QString title(int done, int planned);
  // How many are left, and unless the streak already counts today, that
  // finishing keeps it going.
  static QString line(int done, int planned, const std::optional<QDateTime>& lastReviewDay, const QDateTime& now,
                      const Calendar& calendar = Calendar::current());
};

}  // namespace dravin
