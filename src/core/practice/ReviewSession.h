#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/learner/LevelUp.h"
#include "core/review/PracticeLog.h"
#include "core/review/ReviewItem.h"

namespace dravin {

class Analytics;
class ApplicationState;
class Defaults;
class PracticeQueue;
class ReviewRules;
namespace store {
class Context;
}

// One practice run through the day's queue, card by card: the position,
// the answer counts, the practice-time log, the reports to analytics, the
// review rules and the streak, family pauses, and the screens after the
// last card (the completion moment, the summary, level rises). The practice
// page owns one for the life of its view; the cards call it back once per
// item.
class ReviewSession : public QObject {
  Q_OBJECT

 public:
  using Clock = std::function<QDateTime()>;

  // Ended early: how many were answered of how many planned.
  struct Stopped {
    int done = 0;
    int planned = 0;
    bool operator==(const Stopped&) const = default;
  };
  // How the run ended: the short completion screen, or the summary (with
  // `stopped` when the learner ended it early).
  struct Ending {
    enum class Kind { Summary, Complete };
    Kind kind = Kind::Summary;
    std::optional<Stopped> stopped;
    bool operator==(const Ending&) const = default;
  };

  ReviewSession(store::Context& context, Defaults& defaults, const ReviewRules& rules, const PracticeQueue& queue,
                LevelUp& levelUp, Analytics& analytics, ApplicationState& application, Clock clock,
                QObject* parent = nullptr);

  const std::vector<ReviewItem>& items() const { return items_; }
  int index() const { return index_; }
  bool finished() const { return finished_; }
  const std::optional<Ending>& ending() const { return ending_; }
  const ReviewTally& tally() const { return tally_; }
  bool confirmingQuit() const { return confirmingQuit_; }
  // Level rises waiting to be shown after the summary.
  const std::vector<LevelUp::Rise>& levelUps() const { return levelUps_; }
  int answered() const { return answered_; }
  QDateTime startedAt() const { return startedAt_; }
  const PracticeLog& log() const { return log_; }
  // The item on screen, or nullptr outside a run.
  const ReviewItem* current() const;

  // Starts a run over the queue; an empty queue starts nothing.
  void begin(std::vector<ReviewItem> items);
  // The learner is done with the item; `outcome` is the card's outcome text.
  void next(const ReviewItem& item, const QString& outcome);
  // Pauses a family for a quarter of an hour: its later items leave this run.
  void pause(ReviewFamily family, const ReviewItem& item, const QString& outcome);
  // The learner confirmed ending early.
  void stop();
  // The close button of the running screen.
  void leave();
  void setConfirmingQuit(bool confirming);
  // After the summary: the level rises to show, else back to the start.
  void wrapUp();
  // The level-up dialog closed.
  void dismissLevelUps();
  void reset();
  void showSummary();
  // Developer endings: "complete", "stopped", anything else the summary.
  void debugEnding(const QString& name);

  // A fixed developer fixture of one item over a sample video reading that
  // is stored nowhere: a talk about its passage for "speak", else a
  // dictation of its one caption line.
  static std::vector<ReviewItem> sample(const QString& kind);

  // Whether an outcome counts in the tally: "skipped" and "cant_…" do not.
  static bool isNoted(const QString& outcome);

 signals:
  // After any change of the run's state.
  void changed();

 private:
  void finish();

  store::Context& context_;
  Defaults& defaults_;
  const ReviewRules& rules_;
  const PracticeQueue& queue_;
  LevelUp& levelUp_;
  Analytics& analytics_;
  ApplicationState& application_;
  Clock clock_;

  std::vector<ReviewItem> items_;
  int index_ = 0;
  bool finished_ = false;
  std::optional<Ending> ending_;
  ReviewTally tally_;
  bool confirmingQuit_ = false;
  std::vector<LevelUp::Rise> levelUps_;
  int answered_ = 0;
  QDateTime startedAt_;
  PracticeLog log_;
};

}  // namespace dravin
