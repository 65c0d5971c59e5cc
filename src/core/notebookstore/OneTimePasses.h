#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/store/Fetch.h"
#include "platform/store/Record.h"

namespace dravin {

class Defaults;
class HandwritingCleanup;

namespace store {
class Container;
}  // namespace store

// The one-time passes over a notebook an earlier build wrote, in order:
// the titles of private applications scrubbed from lookups and captures,
// the lookups of invisible text dropped, then the handwriting images
// removed (HandwritingCleanup). Each pass reads its table a page of rows at
// a time by row id, on the GUI thread's event loop, and gives the loop back
// once a turn has taken kSliceMs: a notebook of any size holds no turn
// longer than a page more than that. A pass is marked done in the defaults
// once it has read every row and what it changed is saved; one stopped
// before (the application quits, a save fails) runs again at the next start.
//
// What a pass reads of a damaged file may be missing, and it would be
// marked done on it: the passes wait for the file's check, turn by turn
// without holding the loop, and stop when it fails.
//
// Whoever starts it owns it: destroying it stops at once, so it never
// outlives the container and defaults it works on.
class OneTimePasses : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSliceMs = 8;

  OneTimePasses(store::Container& container, Defaults& defaults, std::FILE* out = stdout);
  ~OneTimePasses() override;

  // The first slice runs on the next turn of the event loop.
  void start();
  bool isRunning() const { return running_; }

 signals:
  // Every pass ended: done, left for the next start, or stopped.
  void finished();

 private:
  enum class Step { WaitForCheck, ScrubLookups, ScrubCaptures, DropLookups, Handwriting, Done };

  void runSlice();
  // One page of the current step; false when the step ended or stopped.
  bool runPage();
  // The next page of the rows `fetch` matches, after the last one read.
  template <class T>
  std::vector<store::Ref<T>> nextPage(store::Fetch<T> fetch = {});
  // Saves what a page changed and moves past it: whether a page may follow
  // (false too when the save failed, which stops the passes).
  bool pageDone(bool changed, qint64 last, size_t rows);
  bool scrubLookups();
  bool scrubCaptures();
  bool dropLookups();
  // The next step after `step` whose pass is not done yet.
  Step after(Step step) const;
  void advance();
  void stop();
  // Stops (a read or a save failed): the pass runs again at the next start.
  bool halt();

  store::Container& container_;
  Defaults& defaults_;
  std::FILE* out_;
  QTimer next_;
  QElapsedTimer waiting_;
  bool running_ = false;
  Step step_ = Step::WaitForCheck;
  qint64 position_ = 0;  // the last row id the current step has read
  std::unique_ptr<HandwritingCleanup> handwriting_;
};

}  // namespace dravin
