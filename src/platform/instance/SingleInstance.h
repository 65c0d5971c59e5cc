#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

namespace dravin {

// One running application per user. The first process listens on a local
// socket in a folder only the user can enter; a later one hands its message
// ("reopen") to it and ends. A socket left behind by a process that crashed
// answers nobody and is replaced; a lock file, which the system frees when
// its process is gone, keeps two processes starting at once from both
// becoming the first. Messages are single lines; the first answers "ok".
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Claim {
    First,     // this process is the one instance and now listens
    Handed,    // another instance runs and took the message
    Failed,    // neither: the folder or the socket could not be had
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
  static bool handTo(const QString& socketPath, const QByteArray& message);
  void serve();

  QString folder_;
  QString error_;
  QLocalServer* server_ = nullptr;
};

}  // namespace dravin
