/*
 * Builds a BackendError for each way a call can fail and puts it into words for the log. Texts
 * from outside go through oneLine, messages when the error is made and codes when description
 * prints them. Callers can therefore compare `code` as the server sent it.
 */
#include "core/backend/BackendError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/logging/Redact.h"

namespace dravin {
namespace {

// Server texts go to the log: keep them to a line of reasonable length.
QString oneLine(QString text) {
  // Line breaks go first, so that a server's text cannot begin a log line of its own.
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return withoutQueries(text.left(300));
}

// Anything but a string reads as empty, which sends fromReply on to its next name: with {"code":
// 400, "error_code": "x"} the code becomes "x".
QString member(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isString() ? value.toString() : QString();
}

}  // namespace

BackendError BackendError::fromTransfer(const APIError& error) {
  BackendError out;
  // Only being offline is set apart; every other error, of the dictionary or not, counts as
  // Transport.
  if (const DictionaryError* e = error.dictionaryError(); e && e->kind() == DictionaryError::Case::Offline) {
    out.kind = Kind::Offline;
    out.message = QStringLiteral("not connected");
    return out;
  }
  out.kind = Kind::Transport;
  out.message = oneLine(error.description());
  return out;
}

BackendError BackendError::fromReply(int status, const QByteArray& body) {
  BackendError out;
  out.kind = Kind::Status;
  out.status = status;
  // A body that is not a JSON object gives an empty one; code and message stay empty, and a 502 is
  // described as just "HTTP 502".
  const QJsonObject object = QJsonDocument::fromJson(body).object();
  // Tables answer {"code","message","details","hint"}; authentication
  // {"error","error_description"} (or {"code","msg"} in newer versions).
  out.code = member(object, "code");
  if (out.code.isEmpty()) out.code = member(object, "error_code");
  if (out.code.isEmpty()) out.code = member(object, "error");
  QString message = member(object, "message");
  if (message.isEmpty()) message = member(object, "error_description");
  if (message.isEmpty()) message = member(object, "msg");
  out.message = oneLine(message);
  return out;
}

BackendError BackendError::decoding(QString why) {
  BackendError out;
  out.kind = Kind::Decoding;
  out.message = oneLine(std::move(why));
  return out;
}

BackendError BackendError::signedOut() {
  BackendError out;
  out.kind = Kind::SignedOut;
  out.message = QStringLiteral("nobody is signed in");
  return out;
}

QString BackendError::description() const {
  switch (kind) {
    case Kind::Offline: return QStringLiteral("not connected to the internet");
    case Kind::Transport: return QStringLiteral("transfer failed: %1").arg(message);
    case Kind::Status: {
      QString line = QStringLiteral("HTTP %1").arg(status);
      if (!code.isEmpty()) line += QStringLiteral(" %1").arg(oneLine(code));
      if (!message.isEmpty()) line += QStringLiteral(": %1").arg(message);
      return line;
    }
    case Kind::Decoding: return QStringLiteral("unexpected reply: %1").arg(message);
    case Kind::SignedOut: return message;
  }
  return message;
}

}  // namespace dravin
