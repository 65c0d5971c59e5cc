#pragma once

#include <QObject>

namespace dravin {

class PracticeQueue;
class ReviewRules;
namespace store {
class Context;
}

// Whether practice is due today: today's queue is not empty and no run was
// completed today. Computed by refresh() (at launch, when the application
// comes to the front, every ten minutes, and once after a burst of store
// changes), never on a read.
class ReviewSignal : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool due READ due NOTIFY dueChanged)

 public:
  ReviewSignal(store::Context& context, const PracticeQueue& queue, const ReviewRules& rules, QObject* parent = nullptr);

  bool due() const { return due_; }
  void refresh();
  // Refreshes once on the next turn of the event loop, however many times
  // it is asked before then (a sync run saves many times).
  void scheduleRefresh();

 signals:
  void dueChanged(bool due);
  // After every refresh, whether or not the value changed.
  void refreshed();

 private:
  store::Context& context_;
  const PracticeQueue& queue_;
  const ReviewRules& rules_;
  bool due_ = false;
  bool scheduled_ = false;
};

}  // namespace dravin
