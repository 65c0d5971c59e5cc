#pragma once

#include <QObject>

#include <vector>

#include "platform/store/Record.h"

namespace dravin {

class PracticeQueue;
class ReviewRules;
class ReviewTrack;
class StoredReading;
class StoredReflection;
class Word;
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
  // The records of the last refresh, held so that the next one reads only
  // what changed instead of building every record again.
  std::vector<store::Ref<Word>> words_;
  std::vector<store::Ref<StoredReading>> readings_;
  std::vector<store::Ref<StoredReflection>> reflections_;
  std::vector<store::Ref<ReviewTrack>> tracks_;
};

}  // namespace dravin
