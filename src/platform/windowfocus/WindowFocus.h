#pragma once

#include <QPoint>

#include <functional>

namespace dravin {

// Which window of the desktop has the keyboard, handing it back, and the
// pointer's button presses anywhere on the desktop: what a floating card
// needs to take the keyboard while it is shown, give it back to the window
// the learner was reading in, and close when the learner clicks elsewhere.
class WindowFocus {
 public:
  // A press of a pointer button at a position in the screen's device pixels.
  using PressHandler = std::function<void(QPoint)>;

  virtual ~WindowFocus() = default;

  // The top-level window with the keyboard focus now; 0 when none is known.
  virtual quint64 focused() = 0;
  // Gives the keyboard focus to `window` (and raises it); nothing when the
  // window is gone.
  virtual void focus(quint64 window) = 0;
  // Shows one of our windows, not yet mapped, on every virtual desktop.
  virtual void showOnEveryDesktop(quint64 window) = 0;
  // Delivers every press of a pointer button on the desktop (in any
  // application) to `handler` on the GUI thread until `stopWatchingPresses`.
  // False when presses cannot be seen here.
  virtual bool watchPresses(PressHandler handler) = 0;
  virtual void stopWatchingPresses() = 0;
};

}  // namespace dravin
