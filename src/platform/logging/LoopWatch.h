#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace dravin {

// Watches the GUI thread's event loop for the time it is held (a call that
// waits, a long piece of work), when asked for: with the debug output of
// "kr.kavrosil.dravin.eventloop" on (QT_LOGGING_RULES), a precise timer
// ticks every few milliseconds, every gap of 10 ms or more between two
// ticks is logged as "event loop: gap N ms", and one of 100 ms or more as
// a warning. Off, it costs nothing: no timer runs.
class LoopWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 5;
  static constexpr int kLoggedGapMs = 10;
  static constexpr int kHeldMs = 100;

  explicit LoopWatch(QObject* parent = nullptr);

  bool isWatching() const { return timer_.isActive(); }

 private:
  void tick();

  QTimer timer_;
  QElapsedTimer since_;
};

}  // namespace dravin
