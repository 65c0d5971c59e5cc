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

  void start(const QStringList& arguments = {});
  // Terminates it (then kills it when it does not end).
  void stop();
  QProcess& process() { return process_; }

 private:
  const TempDir& home_;
  QString program_;
  QProcessEnvironment env_;
  QProcess process_;
};

// An X window's geometry on the display (xdotool); empty when it is gone.
QRect windowGeometry(quint64 window);
// The mapped windows whose title matches `pattern` (xdotool's regular
// expression), oldest first.
QList<quint64> visibleWindows(const QString& pattern);
// A query of a notebook file, read beside the running application.
QByteArray queryNotebook(const QString& path, const QString& sql);

}  // namespace dravin::test
