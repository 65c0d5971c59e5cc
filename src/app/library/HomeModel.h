#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include "core/library/DateWords.h"
#include "core/library/HomeRules.h"
#include "core/review/TodayQueue.h"
#include "core/time/Calendar.h"
#include "platform/store/Record.h"

namespace dravin {

class Connectivity;
class KeyTriggerState;
class PracticeQueue;
class ReviewRules;
class ReviewStreak;
class Store;
class StoredReading;
class Word;
namespace store {
class SavedRecords;
}

// What Home reads besides the notebook, made by the composition root.
struct HomeParts {
  PracticeQueue& practice;
  const ReviewRules& rules;
  const ReviewStreak& streak;
  const Connectivity& connectivity;
  const KeyTriggerState& trigger;
};

// Home's state over the notebook: the readings by last opening with each
// series once, today's practice queue and the card's state, the streak
// and the next due date. Recomputed whole, once per turn of the event
// loop, after a save that wrote or deleted a reading, a word or its
// captures, a reflection, a review track, a practice run or a question;
// nothing is kept between two recomputations but their results. No
// widgets; GUI thread.
class HomeModel : public QObject {
  Q_OBJECT

 public:
  using Now = std::function<QDateTime()>;

  HomeModel(Store& store, HomeParts parts, Now now, Calendar calendar, QObject* parent = nullptr);

  const HomeParts& parts() const { return parts_; }
  QDateTime now() const { return now_(); }

  // The readings, most recently opened first, each series of parts once.
  const std::vector<store::Ref<StoredReading>>& readings() const { return readings_; }
  const TodayQueue& queue() const { return queue_; }
  HomeRules::PracticeState practiceState() const { return state_; }
  int minutes() const { return HomeRules::practiceMinutes(queue_); }
  bool hasWords() const { return hasWords_; }
  const std::optional<QDateTime>& nextDue() const { return nextDue_; }
  QString caughtUpLine() const;
  // "12 cards · 9 min today"; none when nothing was practised today.
  const std::optional<QString>& practisedLine() const { return practisedLine_; }
  int streakDays() const { return streakDays_; }
  // The third step of "How it works", after the current shortcut.
  QString shortcutStep() const;

  // Reads everything again now.
  void refresh();
  bool refreshPending() const { return refresh_.isActive(); }

 signals:
  // After each recomputation.
  void changed();
  void shortcutChanged();

 private:
  void noteSaved(const store::SavedRecords& records);

  Store& store_;
  HomeParts parts_;
  Now now_;
  Calendar calendar_;
  DateWords dates_;
  std::vector<store::Ref<StoredReading>> readings_;
  TodayQueue queue_;
  HomeRules::PracticeState state_ = HomeRules::PracticeState::CaughtUp;
  bool hasWords_ = false;
  std::optional<QDateTime> nextDue_;
  std::optional<QString> practisedLine_;
  int streakDays_ = 0;
  QTimer refresh_;
};

}  // namespace dravin
