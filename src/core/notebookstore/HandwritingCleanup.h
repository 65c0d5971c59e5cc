#pragma once

#include <QObject>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

namespace dravin {

class Defaults;

namespace store {
class Context;
}

// The one-time removal of every capture's handwriting image, a page of 200
// row ids per turn of the GUI thread's event loop (only the captures with an
// image among them read as records), so that other work runs between pages
// and opening the store waits for none of it.
// A capture with an image and no input is marked as written with a pen.
//
// Pages go by row id (the 200 row ids after the last one done, up to the
// last capture when the pass began), which costs the same for the first
// page as for the last. The position is kept in the
// defaults now and then, so a pass that ends early (the application quits,
// a save fails) resumes near where it stopped; the pages between are only
// read again. The finished flag is set only after a full pass. When images
// were removed, one line is written to `out`.
//
// Whoever starts it owns it: destroying it stops the pass at once, so it
// never outlives the context and defaults it works on.
class HandwritingCleanup : public QObject {
  Q_OBJECT

 public:
  // A pass, started: it runs while the result lives.
  static std::unique_ptr<HandwritingCleanup> started(store::Context& context, Defaults& defaults,
                                                     std::FILE* out = stdout);

  HandwritingCleanup(store::Context& context, Defaults& defaults, std::FILE* out = stdout);
  ~HandwritingCleanup() override;

  // The first page runs on the next turn of the event loop.
  void start();
  bool isRunning() const { return running_; }

 signals:
  // The pass ended: finished, or stopped by a failed fetch or save.
  void finished();

 private:
  void runPage();
  void stop();

  store::Context& context_;
  Defaults& defaults_;
  std::FILE* out_;
  QTimer next_;
  bool running_ = false;
  bool positionRead_ = false;
  qint64 position_ = 0;
  std::optional<qint64> lastRow_;
  qint64 cleared_ = 0;
  qint64 pages_ = 0;
};

}  // namespace dravin
