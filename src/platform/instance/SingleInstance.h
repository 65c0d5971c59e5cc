#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

namespace dravin {

class LineServer;

// One running application per user, so that two never share the notebook.
// The lock on a file in a folder only the user can enter decides alone: the
// process that takes it holds it for its whole life (the system frees it
// when the process is gone, however it ended) and listens on a local socket
// beside it; a later start hands its message ("reopen") over that socket
// and ends. A later start that cannot reach the holder (stopped, busy) says
// so and ends too: it never takes over a lock that is held. A socket left
// behind by a process that is gone is replaced. Messages are single lines
// of at most `kMessageLimit` bytes with their line end; the first answers
// "ok".
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMessageLimit = 4096;
  // How long a later start waits for the holder's answer.
  static constexpr int kAnswerMs = 3000;

  enum class Claim {
    First,     // this process is the one instance and now listens
    Handed,    // another instance runs and took the message
    Failed,    // neither: the folder or the lock could not be had, or the instance holding it did not answer
  };

  // `folder`: where the socket and its lock live (created user-only).
  explicit SingleInstance(QString folder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // $XDG_RUNTIME_DIR/Dravin, or a user-only folder under the temporary
  // folder when the session has no runtime folder.
  static QString defaultFolder();

  Claim claim(const QByteArray& message);
  // Hands `message` to the instance listening in `folder`, if one does;
  // false when none took it. Claims nothing.
  static bool send(const QString& folder, const QByteArray& message);
  QString socketPath() const;
  QString error() const { return error_; }

 signals:
  // A later process handed over a message (without its line end).
  void received(const QByteArray& message);

 private:
  QString folder_;
  QString error_;
  int lock_ = -1;
  std::unique_ptr<LineServer> server_;
};

}  // namespace dravin
