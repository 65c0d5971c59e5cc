#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace dravin {

// The account as the backend's authentication describes it.
struct BackendUser {
  QUuid id;
  QString email;
  QJsonObject metadata;  // "user_metadata": what the sign-in provider told about the learner

  // {"id", "email", "user_metadata"}; the id is required.
  static std::optional<BackendUser> fromJson(const QJsonObject& object, QString* why);
  QJsonObject toJson() const;

  bool operator==(const BackendUser&) const = default;
};

// A signed-in session: the short-lived access token sent with every call,
// the single-use refresh token that gets the next pair, and the account.
struct BackendSession {
  QString accessToken;
  QString refreshToken;
  QDateTime expiresAt;  // when the access token stops being accepted
  BackendUser user;

  // The access token is refreshed this long before it expires, so that a
  // call made now does not arrive with a token just past its time.
  static constexpr qint64 kRefreshMarginSeconds = 60;

  bool needsRefresh(const QDateTime& now) const;

  // A session reply of the backend ({"access_token", "token_type",
  // "expires_in", "expires_at", "refresh_token", "user"}), received at `now`.
  static std::optional<BackendSession> fromReply(const QJsonObject& object, const QDateTime& now, QString* why);

  // The form kept in the secret store.
  QByteArray toStored() const;
  static std::optional<BackendSession> fromStored(const QByteArray& data);

  bool operator==(const BackendSession&) const = default;
};

}  // namespace dravin
