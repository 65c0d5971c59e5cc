#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <optional>
#include <thread>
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
class SavedRecords;
}

// Whether practice is due today: today's queue is not empty and no run was
// completed today. Computed by refresh() (once after launch, when the
// application comes to the front, every ten minutes), never on a read; a
// save it follows (followSaves) settles it from the records the save wrote
// where they alone decide, and refreshes once on the next turn of the event
// loop otherwise.
class ReviewSignal : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool due READ due NOTIFY dueChanged)

 public:
  ReviewSignal(store::Context& context, const PracticeQueue& queue, const ReviewRules& rules, QObject* parent = nullptr);
  ~ReviewSignal() override;

  bool due() const { return due_; }
  // Reads the notebook and builds today's queue here, on the GUI thread.
  void refresh();
  // From now on the refreshes below (not refresh()) read the notebook file
  // at `path` on a read-only connection and a thread of their own, holding
  // nothing once done: the answer arrives on the event loop (`refreshed`).
  // A save made while one reads is followed by another.
  void readBeside(const QString& path);
  // Refreshes (beside, once readBeside was called) unless the last refresh
  // ran less than `kFresh` ago or one is under way: the saves in between
  // are followed already, so only the time passing can change the value
  // (the window taking the focus right after the launch).
  void refreshUnlessFresh();
  static constexpr int kFreshMs = 60 * 1000;
  // Refreshes once on the next turn of the event loop, however many times
  // it is asked before then (a sync run saves many times).
  void scheduleRefresh();
  // Follows every save of the context from now on.
  void followSaves();

 signals:
  void dueChanged(bool due);
  // After every refresh, whether or not the value changed.
  void refreshed();

 private:
  store::Context& context_;
  const PracticeQueue& queue_;
  const ReviewRules& rules_;
  // A save of the records the queue reads: an inserted record only adds to
  // the queue, so a due signal stays due; a word that makes a recall
  // question on its own makes it due; anything else refreshes.
  void saved(const store::SavedRecords& records);
  // Whether the word is among the due words the queue makes questions of
  // whatever else it holds: then its question alone makes practice due.
  bool atTheFront(const store::Ref<Word>& word);
  void setDue(bool due);
  // Refreshes beside when readBeside was called, here otherwise.
  void start();
  void finishBeside(std::optional<bool> queued);

  // How many words a save's check draws the choices of a question from.
  static constexpr int kChoiceSample = 64;

  bool due_ = false;
  bool scheduled_ = false;
  QElapsedTimer lastRefresh_;
  QString besidePath_;
  std::thread beside_;
  bool reading_ = false;  // a refresh beside is under way
  bool again_ = false;    // and a save came after it began
  // The records of the last refresh, held so that the next one reads only
  // what changed instead of building every record again.
  std::vector<store::Ref<Word>> words_;
  std::vector<store::Ref<StoredReading>> readings_;
  std::vector<store::Ref<StoredReflection>> reflections_;
  std::vector<store::Ref<ReviewTrack>> tracks_;
};

}  // namespace dravin
