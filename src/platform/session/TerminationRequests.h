#pragma once

#include <QObject>

class QSocketNotifier;

namespace dravin {

// SIGTERM, SIGINT and SIGHUP (the session ending, `kill`, Ctrl+C in a
// terminal) turned into a signal on the GUI thread, so the application
// quits through its event loop and does its close work instead of dying
// mid-way. One per process, made by the composition root; the handlers are
// put back as they were when it goes.
class TerminationRequests : public QObject {
  Q_OBJECT

 public:
  explicit TerminationRequests(QObject* parent = nullptr);
  ~TerminationRequests() override;

  // True when a request came that the event loop has not taken yet: work
  // done before the loop runs (loading a large file) asks this to stop early.
  bool pending() const;

 signals:
  void requested(int signal);

 private:
  int fds_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace dravin
