#pragma once

#include <QObject>

#include "core/practice/ReviewSignal.h"

namespace dravin {

// Whether practice is due today, as the tray glyph and the launch see it:
// `refresh` rebuilds the answer and `dueChanged` tells when it changed.
// The practice screens provide the real signal; until they do the shell
// runs on the review engine through `PracticeDue`.
class DueSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual bool due() const = 0;
  virtual void refresh() = 0;

 signals:
  void dueChanged(bool due);
};

// Due when today's practice queue is: the review engine's signal.
class PracticeDue : public DueSource {
  Q_OBJECT

 public:
  explicit PracticeDue(ReviewSignal& signal, QObject* parent = nullptr) : DueSource(parent), signal_(signal) {
    connect(&signal_, &ReviewSignal::dueChanged, this, &DueSource::dueChanged);
  }
  bool due() const override { return signal_.due(); }
  // The saves between two refreshes are followed already: one that ran a
  // moment ago (the launch's, before the window took the focus) stands.
  void refresh() override { signal_.refreshUnlessFresh(); }

 private:
  ReviewSignal& signal_;
};

}  // namespace dravin
