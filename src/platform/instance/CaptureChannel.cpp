/*
 * Lets another process ask the running instance to act on a key, over a local socket that carries
 * one-line messages. install() makes this instance the listener, take() checks an incoming line
 * and queues the handler, and request() is the sending side. Both sides derive the socket's path
 * from the same name, so they meet only when name and runtime folder agree.
 */
#include "platform/instance/CaptureChannel.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/instance/LineServer.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

constexpr int kConnectLimitMs = 2000;
// A message is one line: "capture <key> <modifiers>".
constexpr qint64 kLineMax = 128;
constexpr std::chrono::milliseconds kMessageTime{2000};
constexpr int kConnections = 8;

}  // namespace

CaptureChannel::CaptureChannel(QString name) : name_(std::move(name)) {}

CaptureChannel::~CaptureChannel() = default;

QString CaptureChannel::defaultName() { return QStringLiteral("dravin-capture"); }

QString CaptureChannel::socketPath(const QString& name) {
  // The runtime folder belongs to the user alone (mode 0700).
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // Used when the variable is unset or empty.
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return QDir(folder).filePath(name);
}

bool CaptureChannel::isInstalled() const { return server_ != nullptr && server_->isListening(); }

bool CaptureChannel::install(Handler handler) {
  // A second call changes nothing: the handler given with it is dropped and the first one stays.
  if (isInstalled()) return true;
  const QString path = socketPath(name_);
  {
    // A socket someone answers on belongs to a running instance: not ours to take.
    QLocalSocket probe;
    probe.connectToServer(path);
    // If nobody answers, a socket file that may be left at the path does not count as an instance,
    // and listening is tried.
    if (probe.waitForConnected(kConnectLimitMs)) {
      qCWarning(lcApp, "capture channel: another instance listens");
      return false;
    }
  }
  auto server = std::make_unique<LineServer>(LineServer::Limits{kLineMax, kMessageTime, kConnections},
                                             [this](const QByteArray& line) { return take(line); });
  QString why;
  if (!server->listen(path, &why)) {
    qCWarning(lcApp, "capture channel: %s", qUtf8Printable(why));
    return false;
  }
  // Both members are set only after listen() succeeded, so a failed install() leaves the channel
  // as it was and can be tried again.
  server_ = std::move(server);
  handler_ = std::move(handler);
  return true;
}

bool CaptureChannel::take(const QByteArray& line) {
  const QList<QByteArray> words = line.trimmed().split(' ');
  bool keyOk = false;
  bool modifiersOk = false;
  // value() gives an empty word when the line is too short, and toUInt() then fails, so the words
  // can be read before their number is checked.
  const uint key = words.value(1).toUInt(&keyOk);
  const uint modifiers = words.value(2).toUInt(&modifiersOk);
  // Two spaces in a row make an empty fourth word and are refused. The bound on key keeps the cast
  // to quint16 below from cutting it.
  if (words.size() != 3 || words[0] != "capture" || !keyOk || !modifiersOk || key > 0xffff) return false;
  // After the answer: the handler may take its time.
  QMetaObject::invokeMethod(
      this, [this, key, modifiers] {
        if (handler_) handler_(KeyEvent{static_cast<quint16>(key), modifiers, false, 0});
      },
      Qt::QueuedConnection);
  return true;
}

bool CaptureChannel::request(const BoundKey& key, const QString& name) {
  // Must match what take() parses: key code 30 with modifiers 4 is sent as "capture 30 4".
  const auto answer = LineServer::send(socketPath(name),
                                       QStringLiteral("capture %1 %2").arg(key.keyCode).arg(key.modifiers).toUtf8(),
                                       std::chrono::milliseconds(kConnectLimitMs), kLineMax);
  // Any answer other than exactly "ok" counts as failure.
  return answer == QByteArray("ok");
}

}  // namespace dravin
