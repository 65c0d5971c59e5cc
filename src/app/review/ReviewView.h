#pragma once

#include <QDateTime>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/review/LevelUpSheet.h"
#include "app/review/ReviewCardFrame.h"
#include "app/review/ReviewPageModel.h"
#include "core/practice/ReviewSession.h"
#include "core/time/Calendar.h"

class QScrollArea;
class QStackedLayout;
class QTimer;
class QVBoxLayout;

namespace dravin {

class Analytics;
class AnswerSound;
class ApplicationState;
class Defaults;
class DeveloperSwitches;
class LevelUp;
class PracticeQueue;
class ProgressLine;
class ReadingService;
class ReviewRules;
class ReviewSignal;
class ReviewStreak;

// What the practice page stands on, made by the composition root.
struct ReviewViewParts {
  store::Context& context;
  Defaults& defaults;
  const DeveloperSwitches& switches;
  const ReviewRules& rules;
  const PracticeQueue& queue;
  LevelUp& levelUp;
  Analytics& analytics;
  ApplicationState& application;
  ReviewSignal& signal;
  const ReviewStreak& streak;
  AnswerSound& sound;
  ReadingService& reading;
  std::function<QString()> meaningCode;
  std::function<QDateTime()> now;
  Calendar calendar = Calendar::current();
};

// The practice page: its own run over today's queue, shown as the start
// screen (today's practice, the streak, the saved words' progress, the
// keys), the running screen with the current item's card, the completion
// moment, the summary and, after it, any level rise. The close button asks
// before ending a run with answers. A practice request of the navigation
// (`requests`; the root passes on its changes to `model().requestChanged`)
// starts a run when the page shows.
class ReviewView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCompleteMs = 1900;

  ReviewView(ReviewViewParts parts, ReviewPageModel::Requests requests, QWidget* parent = nullptr);
  ~ReviewView() override;

  ReviewSession& session() { return session_; }
  ReviewPageModel& model() { return *model_; }
  ReviewPage::Screen screen() const { return model_->screen(); }
  // The screen's widget now.
  QWidget* current() const;
  // The card on the running screen; null elsewhere.
  ReviewCardFrame* card() const { return card_; }
  QMessageBox* stopPrompt() const { return stopPrompt_; }
  LevelUpSheet* levelUpSheet() const { return sheet_; }
  QWidget* closeButton() const { return close_; }
  // The start screen's Start (null while nothing is due).
  QWidget* startButton() const { return startButton_; }
  // Builds the start screen afresh from the records, the streak and the
  // clock, as each showing of it does; nothing of it is kept.
  void buildStart();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();
  void showCard();
  void showSummary();
  void showPrompt();
  void showLevelUps();
  void applySwitches();

  ReviewViewParts parts_;
  CardParts cardParts_;
  ReviewSession session_;
  std::unique_ptr<ReviewPageModel> model_;

  QStackedLayout* stack_;
  QScrollArea* start_;
  QWidget* running_;
  ProgressLine* progress_;
  QWidget* close_;
  QScrollArea* cardArea_;
  QWidget* complete_;
  QTimer* completeTimer_;
  QWidget* summaryHolder_;
  QVBoxLayout* summaryColumn_;
  QWidget* summary_ = nullptr;
  QPointer<ReviewCardFrame> card_;
  QString cardKey_;
  QPointer<QMessageBox> stopPrompt_;
  QPointer<LevelUpSheet> sheet_;
  QPointer<QWidget> startButton_;
  bool summaryShown_ = false;
};

}  // namespace dravin
