#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

#include "core/notebook/ReflectionGrasp.h"
#include "core/time/Calendar.h"
#include "core/review/ReviewItem.h"
#include "core/review/ReviewStreak.h"
#include "platform/defaults/Defaults.h"
#include "platform/store/Record.h"

namespace dravin {

class Analytics;
class ReviewTrack;
class StoredReading;
class StoredReflection;
class Word;
namespace store {
class Context;
}

// The policies applied around each practice answer: a recall answer becomes
// a rating of the word's card, other items move along their review track or
// wait for tomorrow, the practice events, when practice counts as done today,
// how much of a reading counts as read, and the apply check of a reflection.
// Nothing here saves: the practice run saves after each answer.
//
// A record deleted meanwhile (a sync run can delete a word or a reading
// while the learner practises) is left alone, with a log line.
class ReviewRules {
 public:
  static constexpr double kHardAfterSeconds = 10.0;

  ReviewRules(store::Context& context, Defaults& defaults, ReviewStreak& streak, Analytics& analytics,
              Calendar calendar = Calendar::current());

  // Again when wrong; when right, hard after more than ten seconds, else good.
  void grade(Word& word, bool correct, double seconds, const QDateTime& now) const;
  // The track of the key, inserted due now when there is none; none (logged)
  // when the tracks cannot be read, so that a failed read never makes a
  // second track of one key.
  store::Ref<ReviewTrack> track(const QString& key, const QDateTime& now) const;
  // Due at the start of tomorrow; step and last practice unchanged.
  void postpone(const QString& key, const QDateTime& now) const;
  // An answer compared with a known one: clear +1, partial 0, missed to step 0.
  void move(const QString& key, std::optional<Reflection::Grasp> grasp, const QDateTime& now) const;
  // An open answer judged by the server: clear and partial +1, missed to step 0.
  void moveOpen(const QString& key, std::optional<Reflection::Grasp> grasp, const QDateTime& now) const;

  void answered(const ReviewItem& item, const QString& outcome) const;
  ReviewStreak::Outcome completed(int answered, const QDateTime& startedAt, const QDateTime& now) const;
  void abandoned(int answered, int planned, const ReviewItem* current) const;
  bool reviewedToday(const QDateTime& now) const;

  // The paragraphs of the sections read so far, an empty line between them.
  static QString readText(const StoredReading& reading);
  // Stores the answer; "notYet" asks again in a week, anything else never.
  void applied(StoredReflection& reflection, const QString& answer, const QDateTime& now) const;

  const Calendar& calendar() const { return calendar_; }

 private:
  void advance(const QString& key, int by, const QDateTime& now) const;

  store::Context& context_;
  Defaults& defaults_;
  ReviewStreak& streak_;
  Analytics& analytics_;
  Calendar calendar_;
};

// Short pauses of a practice family, during which the day's queue leaves it out.
class ReviewPause {
 public:
  static constexpr double kSeconds = 900;
  // The families that can be paused, in order.
  static constexpr std::array<ReviewFamily, 3> pausable{ReviewFamily::Speak, ReviewFamily::Listen,
                                                        ReviewFamily::Understand};

  static DefaultsKey<std::optional<QDateTime>> key(ReviewFamily family);  // by the raw value
  // The pausable families whose stored date lies after `now`.
  static QSet<ReviewFamily> active(const Defaults& defaults, const QDateTime& now);
  // Pauses the family until `now` plus fifteen minutes.
  static void pause(Defaults& defaults, ReviewFamily family, const QDateTime& now);
};

}  // namespace dravin
