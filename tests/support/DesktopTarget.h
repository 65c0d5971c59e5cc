#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <memory>

namespace dravin::test {

// Runs the event loop until `done` holds or the limit passes; true when it
// held. A limit is a guard against a hang, never a measurement.
bool waitUntil(const std::function<bool()>& done, int limitMs = 30000);

// Runs a desktop tool (xdotool, xclip) to its end while the event loop
// keeps serving, so that the tool may ask this process for the clipboard.
// Its standard output.
QByteArray runTool(const QString& program, const QStringList& arguments);

// Switches the session's accessibility bus on or off, as the desktop's
// settings do; false when the bus launcher did not answer.
bool setAccessibilityBus(bool enabled);

// One of our small target applications on the X display: the Qt window
// (tests/support/targets/QtTarget.cpp) or the GTK3 window through python3-gi
// (tests/support/targets/GtkTarget.py). Ended with the object.
class DesktopTarget {
 public:
  // `accessible` false starts the GTK window without its accessibility bridge.
  static std::unique_ptr<DesktopTarget> qt(const QStringList& arguments);
  static std::unique_ptr<DesktopTarget> gtk(const QStringList& arguments, bool accessible = true);
  // Another program (a third-party application): ready once a window of its
  // process is mapped; it takes no commands.
  static std::unique_ptr<DesktopTarget> application(const QString& program, const QStringList& arguments,
                                                    const QProcessEnvironment& env);
  // The Tk window run by Debian's wish (tests/support/targets/TkTarget.tcl):
  // a window with no _NET_WM_PID and no accessibility tree.
  static std::unique_ptr<DesktopTarget> tk(const QStringList& arguments);
  // The same windows as native clients of a Wayland compositor, started in
  // its clients' environment `session`.
  static std::unique_ptr<DesktopTarget> qtWayland(const QStringList& arguments, QProcessEnvironment session);
  static std::unique_ptr<DesktopTarget> gtkWayland(const QStringList& arguments, QProcessEnvironment session);
  ~DesktopTarget();

  // Waits for "ready" and for the window to be mapped; false on a hang.
  bool waitReady();
  // Waits for "ready" alone (a Wayland client's window has no X id).
  bool waitStarted() { return waitForLine("ready"); }
  qint64 pid() const { return process_.processId(); }
  quint64 window() const { return window_; }
  // Gives the window the keyboard focus and waits until it has it.
  bool focus();
  // Sends a command line and waits for the reply line.
  bool command(const QByteArray& line, const QByteArray& reply);
  bool isRunning() const { return process_.state() != QProcess::NotRunning; }

 private:
  DesktopTarget() = default;
  bool start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env);
  bool waitForLine(const QByteArray& line);

  QProcess process_;
  QByteArray output_;
  quint64 window_ = 0;
  // The title its window is found by when it names no process.
  QString title_;
  // Whether it prints "ready" when its window is up (our targets do).
  bool announces_ = true;
};

}  // namespace dravin::test
