#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "support/TempDir.h"

namespace dravin::test {

// `dravin` itself in a home of its own: its own notebook, defaults,
// autostart folder and one-instance socket, on this test's display and bus,
// with no sign-in wall. `program` is the executable (the test's
// DRAVIN_EXECUTABLE). Ended with the object.
class DravinProcess {
 public:
  DravinProcess(const TempDir& home, QString program);
  ~DravinProcess();

  // The API server it talks to (none: the built-in address).
  void setApiServer(const QUrl& url);
  // Its defaults file, written before the start.
  void writeDefaults(const QByteArray& json) const;
  QString notebookPath() const;

  // A variable of its environment, set before the start; a null value
  // removes it.
  void setEnvironment(const QString& name, const QString& value);
  // Its environment, for a command that must reach it (`dravin --capture=`).
  const QProcessEnvironment& environment() const { return env_; }
  // Keeps what it writes (standard output and error) for `log()` instead of
  // passing it on; before the start.
  void keepLog() { keepLog_ = true; }
  // What it wrote so far, when kept.
  const QByteArray& log();
  // Waits until its log holds `line` after `from` (an offset in the log);
  // the offset just past the line, or -1 when the limit passed.
  qsizetype waitForLog(const QByteArray& line, qsizetype from = 0, int limitMs = 30000);
  // The longest gap of its event loop logged after `from` ("event loop: gap
  // N ms", with "kr.kavrosil.dravin.eventloop.debug=true" in its
  // QT_LOGGING_RULES); 0 when none was logged (every gap was shorter than
  // the watch logs).
  int longestLoopGap(qsizetype from = 0, qsizetype to = -1);
  // Waits until its event loop has run `quietMs` without a gap of `heldMs`
  // or more (the end of a start's or a card's own work, which takes longer
  // on a loaded machine); the log's offset after the last such gap, or -1
  // when the limit passed first.
  qsizetype waitUntilSettled(int quietMs, int heldMs = 100, int limitMs = 30000);

  void start(const QStringList& arguments = {});
  // Terminates it (then kills it when it does not end).
  void stop();
  QProcess& process() { return process_; }

 private:
  const TempDir& home_;
  QString program_;
  QProcessEnvironment env_;
  QProcess process_;
  bool keepLog_ = false;
  QByteArray log_;
};

// An X window's geometry on the display (xdotool); empty when it is gone.
QRect windowGeometry(quint64 window);
// The mapped windows whose title matches `pattern` (xdotool's regular
// expression), oldest first.
QList<quint64> visibleWindows(const QString& pattern);
// A query of a notebook file, read beside the running application.
QByteArray queryNotebook(const QString& path, const QString& sql);

}  // namespace dravin::test
