#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/learner/LearnerStats.h"
#include "core/review/ReviewStreak.h"
#include "core/review/TodayQueue.h"
#include "core/time/Calendar.h"

namespace dravin {

class ReviewSession;
class ReviewSignal;
struct PracticeClock;

// What the practice page shows, worked out apart from its widgets.
namespace ReviewPage {

// The page's screens; the stop prompt and the level-up dialog lie over the
// running screen and the summary.
enum class Screen { Start, Running, Complete, Summary };

// Decided in this order: no items, no ending yet, the completion moment, the summary.
Screen screenOf(const ReviewSession& session);

// The streak card's header.
struct StreakHeader {
  QString headline;
  QString line;
  bool lit = false;  // the flame in colour; grey and faded without a streak
  bool operator==(const StreakHeader&) const = default;
};
StreakHeader streakHeader(int days);

// The goal row: "n of goal days" and the line's fill, only with a goal of at
// least one day and a live streak.
struct Goal {
  QString count;
  double fraction = 0;  // at most 1
  bool operator==(const Goal&) const = default;
};
std::optional<Goal> goal(int days, std::optional<qint64> goalDays);

// Seven days: the counted streak days up to its last day (a bridged day
// shows frozen and does not count), then the days still to come.
QList<ReviewStreak::WeekDay> weekStrip(int days, const std::optional<QDateTime>& lastDay,
                                       const QList<QDateTime>& frozenDays, const QDateTime& now,
                                       const Calendar& calendar);

// The progress bar: one segment per class with words, in class order, 2
// apart in `width`, each at least 4 wide.
struct Segment {
  LearnerStats::Mastery mastery;
  double width = 0;
  bool operator==(const Segment&) const = default;
};
std::vector<Segment> masteryBar(const std::vector<std::pair<LearnerStats::Mastery, int>>& counts, double width);
// Every class in legend order with its count, 0 for a class without words.
std::vector<std::pair<LearnerStats::Mastery, int>> legend(
    const std::vector<std::pair<LearnerStats::Mastery, int>>& counts);

// The practice time the summary shows: finished cards and the current one,
// each at most five minutes.
double summarySeconds(const PracticeClock& clock, const QDateTime& now);

}  // namespace ReviewPage

// The practice page's state over its run: which screen shows, starting runs
// from the page's Start action, from a practice request of the navigation
// (consumed once; a request during a run is dropped), and refreshing the practice-due flag when a run's items empty.
class ReviewPageModel : public QObject {
  Q_OBJECT

 public:
  using QueueSource = std::function<TodayQueue()>;
  // The navigation's practice request, as the shell hands it over: whether
  // one waits, and taking it.
  struct Requests {
    std::function<bool()> pending;
    std::function<void()> clear;
  };

  ReviewPageModel(ReviewSession& session, ReviewSignal& signal, Requests requests, QueueSource queue,
                  QObject* parent = nullptr);

  ReviewSession& session() { return session_; }
  ReviewPage::Screen screen() const;
  // Today's queue, built afresh from the records on every call.
  TodayQueue queue() const { return queue_(); }

  // The page came into view: a waiting practice request starts a run.
  void shown();
  void hidden();
  // A practice request was made: taken now when the page is in view, else when it comes into view.
  void requestChanged();
  // The practice card's Start, with the queue as the card showed it.
  void start(const TodayQueue& queue);

 signals:
  void changed();

 private:
  void takeRequest();
  bool running() const;

  ReviewSession& session_;
  ReviewSignal& signal_;
  Requests requests_;
  QueueSource queue_;
  bool visible_ = false;
  bool hadItems_ = false;
};

}  // namespace dravin
