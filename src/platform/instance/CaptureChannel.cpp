#include "platform/instance/CaptureChannel.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/logging/Log.h"

namespace dravin {

namespace {

constexpr int kConnectLimitMs = 2000;
// A message is one line: "capture <key> <modifiers>".
constexpr qint64 kLineMax = 128;

}  // namespace

CaptureChannel::CaptureChannel(QString name) : name_(std::move(name)) {}

CaptureChannel::~CaptureChannel() = default;

QString CaptureChannel::defaultName() { return QStringLiteral("dravin-capture"); }

QString CaptureChannel::socketPath(const QString& name) {
  // The runtime folder belongs to the user alone (mode 0700).
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return QDir(folder).filePath(name);
}

bool CaptureChannel::isInstalled() const { return server_ != nullptr && server_->isListening(); }

bool CaptureChannel::install(Handler handler) {
  if (isInstalled()) return true;
  const QString path = socketPath(name_);
  {
    // A socket someone answers on belongs to a running instance: not ours to take.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kConnectLimitMs)) {
      qCWarning(lcApp, "capture channel: another instance listens");
      return false;
    }
  }
  QLocalServer::removeServer(path);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    qCWarning(lcApp, "capture channel: %s", qUtf8Printable(server_->errorString()));
    server_.reset();
    return false;
  }
  handler_ = std::move(handler);
  connect(server_.get(), &QLocalServer::newConnection, this, &CaptureChannel::accept);
  return true;
}

void CaptureChannel::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      while (socket->canReadLine()) {
        const QList<QByteArray> words = socket->readLine(kLineMax).trimmed().split(' ');
        bool keyOk = false;
        bool modifiersOk = false;
        const uint key = words.value(1).toUInt(&keyOk);
        const uint modifiers = words.value(2).toUInt(&modifiersOk);
        if (words.size() != 3 || words[0] != "capture" || !keyOk || !modifiersOk || key > 0xffff) {
          socket->disconnectFromServer();
          return;
        }
        socket->write("ok\n");
        socket->flush();
        if (handler_) handler_(KeyEvent{static_cast<quint16>(key), modifiers, false, 0});
      }
      if (socket->bytesAvailable() > kLineMax) socket->disconnectFromServer();
    });
  }
}

bool CaptureChannel::request(const BoundKey& key, const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(socketPath(name));
  if (!socket.waitForConnected(kConnectLimitMs)) return false;
  socket.write(QStringLiteral("capture %1 %2\n").arg(key.keyCode).arg(key.modifiers).toUtf8());
  if (!socket.waitForBytesWritten(kConnectLimitMs)) return false;
  // The answer says the instance took it; then the socket may close.
  if (!socket.waitForReadyRead(kConnectLimitMs)) return false;
  return socket.readLine(kLineMax).trimmed() == "ok";
}

}  // namespace dravin
