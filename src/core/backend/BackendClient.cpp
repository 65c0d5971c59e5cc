/*
 * Turns calls for accounts, table rows and functions into HTTP requests to one backend, and the
 * replies into values or a BackendError. Calls made for the session go through authorized, which
 * picks the bearer, refreshes when needed and hands over to send; the code exchange and the
 * refresh itself use send directly with the public key. The session lives in store_, and a change
 * made there is followed by authStateChanged, while refreshing_ and lastRefresh_ let callers share
 * one refresh. The client may be destroyed while a coroutine is suspended, so members are touched
 * after a co_await only once a QPointer has shown that it still exists.
 */
#include "core/backend/BackendClient.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include "platform/logging/Log.h"

namespace dravin {
namespace {

bool isSuccess(int status) { return status >= 200 && status <= 299; }

QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// A refresh token the backend no longer accepts (used, revoked, of a
// deleted account) is answered with a client error; a server error or a
// lost transfer says nothing about the session, which is kept.
bool refusesSession(int status) { return status == 400 || status == 401 || status == 403 || status == 404; }

// There is no default label, so that a compiler can warn when a new scope has no name here; the
// last return serves a value outside the enumerators.
const char* scopeName(BackendClient::SignOutScope scope) {
  switch (scope) {
    case BackendClient::SignOutScope::Global: return "global";
    case BackendClient::SignOutScope::Local: return "local";
    case BackendClient::SignOutScope::Others: return "others";
  }
  return "global";
}

}  // namespace

// The network manager and the reachability are held by reference, not owned: both must outlive the
// client.
BackendClient::BackendClient(BackendSettings settings, QNetworkAccessManager& network,
                             const NetworkReachability& reachability, SecretItem& sessionItem, Now now, Limits limits)
    : settings_(std::move(settings)),
      network_(network),
      reachability_(reachability),
      store_(sessionItem),
      now_(std::move(now)),
      limits_(limits) {}

BackendClient::~BackendClient() = default;

QDateTime BackendClient::now() const { return now_ ? now_() : QDateTime::currentDateTimeUtc(); }

// Appends `path`, which must begin with a slash, to the path the configured address already has: a
// base path of "/api/" and "/auth/v1/user" give "/api/auth/v1/user". An empty query is passed as a
// null string, because an empty but non-null one would leave a bare question mark at the end.
QUrl BackendClient::endpoint(const QString& path, const QByteArray& query) const {
  QUrl url = settings_.url;
  QString base = url.path();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  // setPath takes its text as decoded, so table and function names come here as they are, not
  // percent-encoded beforehand.
  url.setPath(base + path);
  // Already percent-encoded: every reserved character of a value escaped.
  url.setQuery(query.isEmpty() ? QString() : QString::fromLatin1(query), QUrl::StrictMode);
  return url;
}

// The content type is named only when there is a body; an empty body is also what send looks at
// when it states a length of zero.
BackendClient::Call BackendClient::jsonCall(QByteArray method, QUrl url, QByteArray body, qint64 maxReplyBytes) const {
  Call call;
  call.method = std::move(method);
  call.url = std::move(url);
  call.body = std::move(body);
  call.maxReplyBytes = maxReplyBytes;
  call.headers.emplace_back("Accept", "application/json");
  if (!call.body.isEmpty()) call.headers.emplace_back("Content-Type", "application/json");
  return call;
}

// Takes its arguments by value, so that they live in the coroutine's frame across the wait. An
// HTTP error status is still a reply here; the callers judge it.
QCoro::Task<APIResult<APIReply>> BackendClient::send(Call call, QString bearer) {
  APIRequest request;
  request.request = QNetworkRequest(call.url);
  request.request.setRawHeader("apikey", settings_.key.toUtf8());
  request.request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
  // Set after the two headers above: setRawHeader replaces, so a call that named one of them would
  // override it.
  for (const auto& [name, value] : call.headers) request.request.setRawHeader(name, value);
  // A POST without a body still says how long it is: servers refuse one that does not.
  if (call.body.isEmpty() && call.method != "GET" && call.method != "DELETE") {
    request.request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
  }
  // Our own limit covers the whole call; Qt's idle limit would cut a slow page short.
  request.request.setTransferTimeout(static_cast<int>(limits_.timeout.count()));
  request.method = call.method;
  request.body = call.body;
  request.timeout = limits_.timeout;
  request.maxReplyBytes = call.maxReplyBytes;
  // The backend never sends us elsewhere: a redirect is followed only on its own host.
  co_return co_await DravinAPI::send(std::move(request), network_, reachability_, QUrl());
}

// Sends with the session's access token, or with the public key when nobody is signed in. A reply
// of any status comes back as a value, so each caller must check the status itself; the errors are
// a failed transfer, a failed refresh or a client that is gone.
QCoro::Task<BackendResult<APIReply>> BackendClient::authorized(Call call) {
  QPointer self(this);
  if (session() && session()->needsRefresh(now())) {
    const BackendResult<BackendSession> refreshed = co_await refreshSession();
    if (!self) co_return BackendError::signedOut();
    if (!refreshed) co_return refreshed.error();
  }
  for (int attempt = 0;; ++attempt) {
    // Read again on each pass, so that the second try carries the token the refresh has just
    // stored.
    const QString bearer = session() ? session()->accessToken : settings_.key;
    // Noted before the wait, because the session can end during it. A 401 to the bare key is
    // final: there is no session to refresh.
    const bool withSession = session().has_value();
    // The call is copied, not moved, since a second pass needs it whole.
    APIResult<APIReply> reply = co_await send(call, bearer);
    if (!self) co_return BackendError::signedOut();
    if (!reply) co_return BackendError::fromTransfer(reply.error());
    const int status = reply.value().httpStatus.value_or(-1);
    // Only a 401 to a session's token on the first pass goes on to the refresh. A second 401 is
    // returned as it is, so the loop sends at most twice.
    if (status != 401 || !withSession || attempt > 0) co_return std::move(reply).value();
    // The token was refused before its time (revoked, a clock ahead of
    // ours): one refresh, one more try.
    const BackendResult<BackendSession> refreshed = co_await refreshSession();
    if (!self) co_return BackendError::signedOut();
    if (!refreshed) co_return refreshed.error();
  }
}

// The store is cleared before the signal, so that a slot asking for session() already finds none.
void BackendClient::endSession() {
  store_.clear();
  emit authStateChanged(AuthEvent::SignedOut);
}

QUrl BackendClient::authorizeURL(const QString& provider, const QString& redirect, const QString& scopes,
                                 const QString& challenge) const {
  QList<QPair<QString, QString>> parameters{{QStringLiteral("provider"), provider},
                                            {QStringLiteral("redirect_to"), redirect},
                                            {QStringLiteral("scopes"), scopes},
                                            {QStringLiteral("code_challenge"), challenge},
                                            {QStringLiteral("code_challenge_method"), QStringLiteral("s256")}};
  QByteArray query;
  for (const auto& [name, value] : parameters) {
    if (!query.isEmpty()) query += '&';
    query += name.toLatin1() + '=' + QUrl::toPercentEncoding(value);
  }
  return endpoint(QStringLiteral("/auth/v1/authorize"), query);
}

// Goes out with the public key instead of through authorized, so a session that is still kept is
// neither used nor refreshed for a new sign-in. That session is replaced only once the reply has
// been read in full.
QCoro::Task<BackendResult<BackendSession>> BackendClient::exchangeCode(QString code, QString verifier) {
  QPointer self(this);
  const QJsonObject body{{QStringLiteral("auth_code"), code}, {QStringLiteral("code_verifier"), verifier}};
  APIResult<APIReply> reply =
      co_await send(jsonCall("POST", endpoint(QStringLiteral("/auth/v1/token"), "grant_type=pkce"), json(body),
                             limits_.authReplyBytes),
                    settings_.key);
  if (!self) co_return BackendError::signedOut();
  if (!reply) co_return BackendError::fromTransfer(reply.error());
  // A reply without a status counts as -1, which isSuccess rejects, so it ends as a Status error.
  const int status = reply.value().httpStatus.value_or(-1);
  if (!isSuccess(status)) co_return BackendError::fromReply(status, reply.value().data);
  QString why;
  // A body that is not JSON becomes an empty object, which fromReply refuses for its missing
  // tokens; no separate parse check is needed.
  const auto session = BackendSession::fromReply(QJsonDocument::fromJson(reply.value().data).object(), now(), &why);
  if (!session) co_return BackendError::decoding(why);
  // Saved before the signal, so that slots see the new session.
  store_.save(*session);
  emit authStateChanged(AuthEvent::SignedIn);
  co_return *session;
}

// Answers without a network call while the access token has at least the refresh margin left.
QCoro::Task<BackendResult<BackendSession>> BackendClient::validSession() {
  if (!session()) co_return BackendError::signedOut();
  if (!session()->needsRefresh(now())) co_return *session();
  co_return co_await refreshSession();
}

// Trades the refresh token for a new pair with one request at a time. The first caller sets
// refreshing_ and does the work; those that come meanwhile wait for refreshEnded and take its
// outcome, good or bad, from lastRefresh_. A second request with the same single-use token could
// be refused and cost the user the session.
QCoro::Task<BackendResult<BackendSession>> BackendClient::refreshSession() {
  QPointer self(this);
  if (!session()) co_return BackendError::signedOut();
  if (refreshing_) {
    // The one running refresh gets the new pair for every caller; its own
    // call is bounded by the time limit.
    co_await qCoro(this, &BackendClient::refreshEnded, limits_.timeout + std::chrono::seconds(5));
    if (!self) co_return BackendError::signedOut();
    // The result is taken only when no refresh is running; a wait that ran out with the refresh
    // still under way is reported as a timeout.
    if (!refreshing_ && lastRefresh_) co_return *lastRefresh_;
    co_return BackendError::fromTransfer(APIError(TransportError{QNetworkReply::TimeoutError, QStringLiteral("refresh timed out")}));
  }
  // Nothing suspends between the check above and this line, so a second caller on this thread
  // cannot slip in and start another refresh.
  refreshing_ = true;
  // Kept to tell after the wait whether the stored session is still the one this request was made
  // for.
  const QString used = session()->refreshToken;
  const QJsonObject body{{QStringLiteral("refresh_token"), used}};
  // This must not go through authorized: that would ask for a refresh of the expiring token and
  // end up waiting for this very one.
  APIResult<APIReply> reply =
      co_await send(jsonCall("POST", endpoint(QStringLiteral("/auth/v1/token"), "grant_type=refresh_token"),
                             json(body), limits_.authReplyBytes),
                    settings_.key);
  if (!self) co_return BackendError::signedOut();

  // The session may have ended or been replaced (a new sign-in) meanwhile:
  // then this answer is about a session that is not ours any more.
  const bool stillOurs = session() && session()->refreshToken == used;
  BackendResult<BackendSession> result;
  if (!reply) {
    result = BackendError::fromTransfer(reply.error());
  } else if (const int status = reply.value().httpStatus.value_or(-1); !isSuccess(status)) {
    result = BackendError::fromReply(status, reply.value().data);
    // A refusal of a token that has been replaced meanwhile must not end the newer session.
    if (refusesSession(status) && stillOurs) {
      qCWarning(lcAuth, "the backend refused the session's refresh (%s); signed out",
                qUtf8Printable(result.error().description()));
      endSession();
    }
  } else {
    QString why;
    const auto fresh = BackendSession::fromReply(QJsonDocument::fromJson(reply.value().data).object(), now(), &why);
    if (!fresh) {
      result = BackendError::decoding(why);
    } else if (!stillOurs) {
      // The fresh pair is dropped, as saving it would overwrite a newer sign-in or undo a
      // sign-out. The caller gets the session kept now, or learns that there is none.
      result = session() ? BackendResult<BackendSession>(*session()) : BackendResult<BackendSession>(BackendError::signedOut());
    } else {
      store_.save(*fresh);
      result = *fresh;
      emit authStateChanged(AuthEvent::TokenRefreshed);
    }
  }
  // Every branch above comes through here; an early return would leave refreshing_ set and make
  // later callers wait in vain. Both fields are settled before the signal, because the waiting
  // calls read them when they resume.
  refreshing_ = false;
  lastRefresh_ = result;
  emit refreshEnded();
  co_return result;
}

// With nobody signed in this succeeds at once, without a request or a signal. The session is
// looked at again before it is ended, since a refused refresh inside authorized may have ended it
// already, and SignedOut would then be emitted twice.
QCoro::Task<std::optional<BackendError>> BackendClient::signOut(SignOutScope scope) {
  QPointer self(this);
  if (!session()) co_return std::nullopt;
  const QByteArray query = QByteArray("scope=") + scopeName(scope);
  BackendResult<APIReply> reply =
      co_await authorized(jsonCall("POST", endpoint(QStringLiteral("/auth/v1/logout"), query), {}, limits_.authReplyBytes));
  if (!self) co_return BackendError::signedOut();
  std::optional<BackendError> failure;
  if (!reply) {
    failure = reply.error();
  } else if (const int status = reply.value().httpStatus.value_or(-1); !isSuccess(status)) {
    failure = BackendError::fromReply(status, reply.value().data);
  }
  // Whatever the backend said, this computer is signed out: a session kept
  // here would sign the learner back in at the next start.
  if (session()) endSession();
  co_return failure;
}

QCoro::Task<BackendResult<BackendUser>> BackendClient::user() {
  QPointer self(this);
  if (!session()) co_return BackendError::signedOut();
  BackendResult<APIReply> reply =
      co_await authorized(jsonCall("GET", endpoint(QStringLiteral("/auth/v1/user")), {}, limits_.authReplyBytes));
  if (!self) co_return BackendError::signedOut();
  if (!reply) co_return reply.error();
  const int status = reply.value().httpStatus.value_or(-1);
  if (!isSuccess(status)) co_return BackendError::fromReply(status, reply.value().data);
  QString why;
  const auto user = BackendUser::fromJson(QJsonDocument::fromJson(reply.value().data).object(), &why);
  if (!user) co_return BackendError::decoding(why);
  // The account is stored only if the reply is about the one still signed in and something
  // differs; an unchanged account causes no write and no signal.
  if (session() && session()->user.id == user->id && !(session()->user == *user)) {
    // Copied from the session as it is after the wait, so that tokens refreshed during the call
    // are kept.
    BackendSession updated = *session();
    updated.user = *user;
    store_.save(updated);
    emit authStateChanged(AuthEvent::UserUpdated);
  }
  co_return *user;
}

// The status is judged first, so that an error body is reported as the backend's error and not as
// bad rows. The size comes before the parsing, so that a reply over its limit is named as such and
// not as broken JSON. An empty array is a success with no rows.
BackendResult<QJsonArray> BackendClient::decodeRows(const APIReply& reply) {
  const int status = reply.httpStatus.value_or(-1);
  if (!isSuccess(status)) return BackendError::fromReply(status, reply.data);
  if (reply.oversized) return BackendError::decoding(QStringLiteral("the reply is larger than its limit"));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(reply.data, &error);
  if (error.error != QJsonParseError::NoError) return BackendError::decoding(error.errorString());
  if (!document.isArray()) return BackendError::decoding(QStringLiteral("the reply is not a list of rows"));
  QJsonArray rows = document.array();
  for (const QJsonValue& row : rows) {
    if (!row.isObject()) return BackendError::decoding(QStringLiteral("a row is not an object"));
  }
  return rows;
}

// Needs no session: signed out, the request carries the public key as its bearer.
QCoro::Task<BackendResult<QJsonArray>> BackendClient::select(TableQuery query) {
  QPointer self(this);
  BackendResult<APIReply> reply = co_await authorized(
      jsonCall("GET", endpoint(QStringLiteral("/rest/v1/") + query.table(), query.encoded()), {}, limits_.tableReplyBytes));
  if (!self) co_return BackendError::signedOut();
  if (!reply) co_return reply.error();
  co_return decodeRows(reply.value());
}

QCoro::Task<BackendResult<QJsonArray>> BackendClient::upsert(QString table, QJsonArray rows, Upsert options) {
  QPointer self(this);
  QByteArray query;
  // The comma between columns is escaped too: "user_id,lemma" gives "on_conflict=user_id%2Clemma".
  if (!options.onConflict.isEmpty()) query = "on_conflict=" + QUrl::toPercentEncoding(options.onConflict);
  Call call = jsonCall("POST", endpoint(QStringLiteral("/rest/v1/") + table, query),
                       QJsonDocument(rows).toJson(QJsonDocument::Compact), limits_.tableReplyBytes);
  // One header holds both choices; the default options give
  // "resolution=merge-duplicates,return=minimal".
  QByteArray prefer = options.ignoreDuplicates ? "resolution=ignore-duplicates" : "resolution=merge-duplicates";
  prefer += options.returnRows ? ",return=representation" : ",return=minimal";
  call.headers.emplace_back("Prefer", prefer);
  BackendResult<APIReply> reply = co_await authorized(std::move(call));
  if (!self) co_return BackendError::signedOut();
  if (!reply) co_return reply.error();
  // Without returned rows the body need not be an array, and decodeRows would refuse an empty one,
  // so only the status counts.
  if (!options.returnRows) {
    const int status = reply.value().httpStatus.value_or(-1);
    if (!isSuccess(status)) co_return BackendError::fromReply(status, reply.value().data);
    co_return QJsonArray();
  }
  co_return decodeRows(reply.value());
}

QCoro::Task<BackendResult<Done>> BackendClient::remove(TableQuery query) {
  QPointer self(this);
  // Takes the query's filters alone, where select sends all of its encoded form.
  Call call = jsonCall("DELETE", endpoint(QStringLiteral("/rest/v1/") + query.table(), query.encodedFilters()), {},
                       limits_.tableReplyBytes);
  call.headers.emplace_back("Prefer", "return=minimal");
  BackendResult<APIReply> reply = co_await authorized(std::move(call));
  if (!self) co_return BackendError::signedOut();
  if (!reply) co_return reply.error();
  const int status = reply.value().httpStatus.value_or(-1);
  if (!isSuccess(status)) co_return BackendError::fromReply(status, reply.value().data);
  co_return Done{};
}

QCoro::Task<BackendResult<QByteArray>> BackendClient::invoke(QString name, QByteArray body) {
  QPointer self(this);
  // Checked here because authorized would otherwise fall back to the public key and call the
  // function without an account.
  if (!session()) co_return BackendError::signedOut();
  BackendResult<APIReply> reply = co_await authorized(
      jsonCall("POST", endpoint(QStringLiteral("/functions/v1/") + name), std::move(body), limits_.functionReplyBytes));
  if (!self) co_return BackendError::signedOut();
  if (!reply) co_return reply.error();
  const int status = reply.value().httpStatus.value_or(-1);
  if (!isSuccess(status)) co_return BackendError::fromReply(status, reply.value().data);
  // Looked at after the status, so that a failure keeps the backend's own error. The body is
  // handed on as raw bytes, without being parsed.
  if (reply.value().oversized) co_return BackendError::decoding(QStringLiteral("the reply is larger than its limit"));
  co_return std::move(reply).value().data;
}

}  // namespace dravin
