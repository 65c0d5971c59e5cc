/*
 * Carries one line from one process to another over a local socket and brings a short answer back.
 * On the receiving side, `listen` opens the socket and `accept` gives each client its own buffer
 * limit, timer and read callback, all run by the event loop. The sending side, `send`, needs no
 * event loop: it blocks in the wait calls, with one deadline shared by connecting, writing and
 * reading.
 */
#include "platform/instance/LineServer.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace dravin {

LineServer::LineServer(Limits limits, Handler handler, QObject* parent)
    : QObject(parent), limits_(limits), handler_(std::move(handler)) {}

LineServer::~LineServer() {
  if (server_) server_->close();
}

bool LineServer::listen(const QString& path, QString* error) {
  // A leftover socket file would make listening fail. The removal does not ask whether a server
  // still uses the path, so the caller has to know that none does.
  QLocalServer::removeServer(path);
  server_ = std::make_unique<QLocalServer>();
  // Has to come before listening, which creates the socket with these permissions.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    if (error) *error = server_->errorString();
    server_.reset();
    return false;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &LineServer::accept);
  return true;
}

bool LineServer::isListening() const { return server_ && server_->isListening(); }

void LineServer::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    const auto drop = [socket] {
      socket->abort();
      socket->deleteLater();
    };
    if (connections_ >= limits_.connections) {
      drop();
      continue;
    }
    ++connections_;
    // Counts down when the socket object is destroyed, so dropped and answered clients take the
    // same way out.
    connect(socket, &QObject::destroyed, this, [this] { --connections_; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Read no more than one message's worth from the system.
    socket->setReadBufferSize(limits_.line);
    // The time runs from the accept and is not extended by arriving bytes. With the socket as
    // context, the timer lapses once the socket is gone.
    QTimer::singleShot(limits_.time, socket, drop);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, drop] {
      if (!socket->canReadLine()) {
        // A full buffer without a line end can never become a valid message, as no more is read
        // into it.
        if (socket->bytesAvailable() >= limits_.line) drop();
        return;
      }
      QByteArray line = socket->readLine(limits_.line + 1);
      if (!line.endsWith('\n')) return drop();
      line.chop(1);
      if (line.endsWith('\r')) line.chop(1);
      if (!handler_ || !handler_(line)) return drop();
      socket->write("ok\n");
      socket->flush();
      socket->disconnectFromServer();
    });
  }
}

std::optional<QByteArray> LineServer::send(const QString& path, const QByteArray& line, std::chrono::milliseconds limit,
                                           qint64 lineLimit) {
  // One byte is kept for the line end: a limit of 4096 admits 4095 bytes. An inner line end would
  // split the message.
  if (line.contains('\n') || line.size() + 1 > lineLimit) return std::nullopt;
  const QDeadlineTimer deadline(limit);
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(path);
    // At least 1 ms, as a negative time would mean waiting without end.
    if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) break;
    socket.abort();
    if (deadline.hasExpired()) return std::nullopt;
    // Nobody listens yet: a server that holds its lock but is still starting.
    QThread::msleep(50);
    if (deadline.hasExpired()) return std::nullopt;
  }
  socket.write(line + '\n');
  if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1)))) return std::nullopt;
  while (!socket.canReadLine()) {
    if (deadline.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
      return std::nullopt;
  }
  return socket.readLine(lineLimit).trimmed();
}

}  // namespace dravin
