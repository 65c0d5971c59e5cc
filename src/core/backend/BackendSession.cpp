/*
 * Reads accounts and sessions from the backend's replies and from the stored copy, and writes the
 * stored form. Each reader gives a complete object or nothing, so a session it returns has both
 * tokens, an account with an id and an expiry. fromReply turns a lifetime into a moment, toStored
 * and fromStored carry that moment across restarts, and needsRefresh measures against it.
 */
#include "core/backend/BackendSession.h"

#include <QJsonDocument>

#include "platform/format/Uuid.h"

namespace dravin {
namespace {

// An empty string counts as missing, so that an empty token is never taken for a real one.
std::optional<QString> text(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isString() || value.toString().isEmpty()) return std::nullopt;
  return value.toString();
}

}  // namespace

// Only the id is required: a missing email or metadata becomes an empty value. `why` may be null.
std::optional<BackendUser> BackendUser::fromJson(const QJsonObject& object, QString* why) {
  const auto id = text(object, "id");
  const auto uuid = id ? readUuid(*id) : std::nullopt;
  if (!uuid) {
    if (why) *why = QStringLiteral("the user has no identifier");
    return std::nullopt;
  }
  BackendUser user;
  user.id = *uuid;
  user.email = object.value(QLatin1String("email")).toString();
  user.metadata = object.value(QLatin1String("user_metadata")).toObject();
  return user;
}

// Uses the names the backend uses, so that fromJson reads both forms.
QJsonObject BackendUser::toJson() const {
  return QJsonObject{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
                     {QStringLiteral("email"), email},
                     {QStringLiteral("user_metadata"), metadata}};
}

// With 60 seconds left the token is still used, with 59 it is refreshed. An expired one gives a
// negative number and an invalid expiry is caught first, so both are refreshed.
bool BackendSession::needsRefresh(const QDateTime& now) const {
  return !expiresAt.isValid() || now.secsTo(expiresAt) < kRefreshMarginSeconds;
}

std::optional<BackendSession> BackendSession::fromReply(const QJsonObject& object, const QDateTime& now, QString* why) {
  const auto access = text(object, "access_token");
  const auto refresh = text(object, "refresh_token");
  if (!access || !refresh) {
    if (why) *why = QStringLiteral("the session has no tokens");
    return std::nullopt;
  }
  const auto user = BackendUser::fromJson(object.value(QLatin1String("user")).toObject(), why);
  if (!user) return std::nullopt;
  BackendSession session;
  session.accessToken = *access;
  session.refreshToken = *refresh;
  session.user = *user;
  // Our own clock decides when to refresh: the lifetime counts from now,
  // whatever the two clocks say of each other.
  const QJsonValue expiresIn = object.value(QLatin1String("expires_in"));
  // The second choice, used only when expires_in is missing or not positive. A lifetime of 3600
  // received at second 1000 expires at 4600, whatever expires_at says.
  const QJsonValue expiresAt = object.value(QLatin1String("expires_at"));
  if (expiresIn.isDouble() && expiresIn.toDouble() > 0) {
    // In whole seconds, as the session is kept.
    session.expiresAt = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch() + static_cast<qint64>(expiresIn.toDouble()), Qt::UTC);
  } else if (expiresAt.isDouble()) {
    session.expiresAt = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(expiresAt.toDouble()), Qt::UTC);
  } else {
    if (why) *why = QStringLiteral("the session has no lifetime");
    return std::nullopt;
  }
  return session;
}

// The moment of expiry is stored, not the lifetime, which would mean nothing at a later start.
QByteArray BackendSession::toStored() const {
  const QJsonObject object{{QStringLiteral("access_token"), accessToken},
                           {QStringLiteral("refresh_token"), refreshToken},
                           {QStringLiteral("expires_at"), static_cast<double>(expiresAt.toSecsSinceEpoch())},
                           {QStringLiteral("user"), user.toJson()}};
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Empty or damaged data gives an empty object and so no session. An expired session is still
// returned, since its refresh token may get a new pair.
std::optional<BackendSession> BackendSession::fromStored(const QByteArray& data) {
  const QJsonObject object = QJsonDocument::fromJson(data).object();
  const auto access = text(object, "access_token");
  const auto refresh = text(object, "refresh_token");
  const QJsonValue expires = object.value(QLatin1String("expires_at"));
  const auto user = BackendUser::fromJson(object.value(QLatin1String("user")).toObject(), nullptr);
  if (!access || !refresh || !expires.isDouble() || !user) return std::nullopt;
  BackendSession session;
  session.accessToken = *access;
  session.refreshToken = *refresh;
  session.expiresAt = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(expires.toDouble()), Qt::UTC);
  session.user = *user;
  return session;
}

}  // namespace dravin
