#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/api/DravinAPI.h"
#include "core/backend/BackendError.h"
#include "core/backend/BackendSession.h"
#include "core/backend/BackendSettings.h"
#include "core/backend/SessionStore.h"
#include "core/backend/TableQuery.h"

class QNetworkAccessManager;

namespace dravin {

class SecretItem;
class NetworkReachability;

// How much a reply of the backend may hold, and how long one call may take.
struct BackendLimits {
  qint64 authReplyBytes = 256 * 1024;
  qint64 tableReplyBytes = 32 * 1024 * 1024;
  qint64 functionReplyBytes = 1024 * 1024;
  std::chrono::milliseconds timeout{60000};  // the whole of one call
};

// Our client of the hosted backend: its authentication (/auth/v1: sign-in
// by authorisation code with PKCE, refresh with rotation, sign-out, the
// user), its tables (/rest/v1: select, upsert, delete) and its functions
// (/functions/v1).
//
// Every call carries the public key and, while somebody is signed in, the
// session's access token (the key itself otherwise). A token about to
// expire is refreshed before the call, and a call answered 401 is retried
// once after one refresh; only one refresh runs at a time, so calls that
// need one together share it (a refresh token is good for one use only).
// A refresh the backend refuses ends the session. Replies are read as they
// arrive and stopped at a size limit. Nothing here logs a token, a code or
// an address's query.
class BackendClient : public QObject {
  Q_OBJECT

 public:
  enum class AuthEvent { SignedIn, SignedOut, TokenRefreshed, UserUpdated };
  Q_ENUM(AuthEvent)
  enum class SignOutScope { Global, Local, Others };

  struct Upsert {
    QString onConflict;             // the columns of the unique key, "user_id,lemma"
    bool ignoreDuplicates = false;  // keep an existing row instead of updating it
    bool returnRows = false;        // have the stored rows sent back
  };

  using Limits = BackendLimits;

  using Now = std::function<QDateTime()>;

  // `sessionItem`: the secret-store item the session lives in (read now).
  BackendClient(BackendSettings settings, QNetworkAccessManager& network, const NetworkReachability& reachability,
                SecretItem& sessionItem, Now now = {}, BackendLimits limits = BackendLimits());
  ~BackendClient() override;

  const BackendSettings& settings() const { return settings_; }
  // The kept session; absent while nobody is signed in.
  const std::optional<BackendSession>& session() const { return store_.session(); }

  // Authentication.
  // The browser's address for signing in with `provider`, coming back to
  // `redirect` with a code for the challenge's verifier.
  QUrl authorizeURL(const QString& provider, const QString& redirect, const QString& scopes,
                    const QString& challenge) const;
  // Trades the code the browser came back with for a session, with the
  // verifier of its challenge; the session is kept (SignedIn).
  QCoro::Task<BackendResult<BackendSession>> exchangeCode(QString code, QString verifier);
  // The kept session, refreshed first when its access token is about to expire.
  QCoro::Task<BackendResult<BackendSession>> validSession();
  // A new pair of tokens for the kept session (TokenRefreshed); a refusal ends it (SignedOut).
  QCoro::Task<BackendResult<BackendSession>> refreshSession();
  // Ends the session at the backend, then here whatever the backend said
  // (SignedOut). Gives the backend's failure, if any.
  QCoro::Task<std::optional<BackendError>> signOut(SignOutScope scope);
  // The signed-in account as the backend has it now (UserUpdated when it changed).
  QCoro::Task<BackendResult<BackendUser>> user();

  // Tables.
  QCoro::Task<BackendResult<QJsonArray>> select(TableQuery query);
  // Inserts `rows` (objects with the same keys), or updates the row with the
  // same `onConflict` key; the stored rows when asked for, else empty.
  QCoro::Task<BackendResult<QJsonArray>> upsert(QString table, QJsonArray rows, Upsert options);
  // Deletes the rows the query's filters match.
  QCoro::Task<BackendResult<Done>> remove(TableQuery query);

  // Functions: calls `name` as the signed-in account; the reply's body.
  QCoro::Task<BackendResult<QByteArray>> invoke(QString name, QByteArray body = {});

  // A reply that is a page of rows: a success whose body is a JSON array of objects.
  static BackendResult<QJsonArray> decodeRows(const APIReply& reply);

 signals:
  void authStateChanged(BackendClient::AuthEvent event);
  // A refresh ended (its result is in lastRefresh_ for the calls that waited).
  void refreshEnded();

 private:
  struct Call {
    QByteArray method;
    QUrl url;
    QByteArray body;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    qint64 maxReplyBytes = 0;
  };

  QUrl endpoint(const QString& path, const QByteArray& query = {}) const;
  Call jsonCall(QByteArray method, QUrl url, QByteArray body, qint64 maxReplyBytes) const;
  QCoro::Task<APIResult<APIReply>> send(Call call, QString bearer);
  // The call with the session's token: refreshed before it expires, and
  // once more after a 401.
  QCoro::Task<BackendResult<APIReply>> authorized(Call call);
  void endSession();
  QDateTime now() const;

  BackendSettings settings_;
  QNetworkAccessManager& network_;
  const NetworkReachability& reachability_;
  SessionStore store_;
  Now now_;
  Limits limits_;
  bool refreshing_ = false;
  std::optional<BackendResult<BackendSession>> lastRefresh_;
};

}  // namespace dravin
