#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;

namespace dravin {

// One-line messages from other processes of this user over a local socket
// (open to this user alone). A client connects, sends one line within the
// time limit and gets "ok" when it was taken; then the server closes. A
// client whose line is longer than the limit, that is slower than the time
// limit, or that comes while the limit of connections is reached is dropped
// at once, so that no client can hold the server's memory, descriptors or
// attention.
class LineServer : public QObject {
  Q_OBJECT

 public:
  struct Limits {
    // Bytes of a message with its line end.
    qint64 line = 4096;
    std::chrono::milliseconds time{2000};
    int connections = 8;
  };
  // The message without its line end; false drops the client unanswered.
  using Handler = std::function<bool(const QByteArray& line)>;

  LineServer(Limits limits, Handler handler, QObject* parent = nullptr);
  ~LineServer() override;

  // Listens at `path`, replacing a socket file left there. False with the
  // reason when it cannot.
  bool listen(const QString& path, QString* error);
  bool isListening() const;
  // Clients connected now.
  int connections() const { return connections_; }

  // In another process: sends `line` to the server at `path` and returns
  // its answer. Connecting is tried again until `limit` (a server that is
  // starting up), and the whole exchange ends by then; nothing when no
  // answer came.
  static std::optional<QByteArray> send(const QString& path, const QByteArray& line, std::chrono::milliseconds limit,
                                        qint64 lineLimit);

 private:
  void accept();

  Limits limits_;
  Handler handler_;
  std::unique_ptr<QLocalServer> server_;
  int connections_ = 0;
};

}  // namespace dravin
