#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <concepts>
#include <functional>
#include <optional>
#include <utility>

#include "core/api/APIError.h"

namespace dravin {

class NetworkReachability;

// The most any reply of the API server may hold unless a caller sets less.
inline constexpr qint64 kDefaultReplyLimit = 1024 * 1024;

// A prepared request to the API server: address, headers and the idle
// time-out in `request`, with its method, body, the limit on the whole
// transfer and the most bytes its reply may hold.
struct APIRequest {
  QNetworkRequest request;
  QByteArray method = "GET";
  QByteArray body;
  std::chrono::milliseconds timeout{0};  // 0: no limit of its own
  qint64 maxReplyBytes = kDefaultReplyLimit;
  // A streamed reply: the body of a success (2xx) is handed here piece by
  // piece as it arrives instead of being kept, and its length is the
  // reader's to bound. Returning false ends the transfer there
  // (`APIReply::stopped`). The body of any other status is kept as usual.
  std::function<bool(const QByteArray&)> onData = {};
};

// What came back: the body, and the HTTP status (nothing when the reply was
// not an HTTP reply). A body longer than the request's limit is not kept:
// the transfer stops there, `data` stays empty and `oversized` is set.
struct APIReply {
  QByteArray data;
  std::optional<int> httpStatus;
  bool oversized = false;
  bool stopped = false;  // a streamed reply its reader ended
};

// A reply type the server's JSON decodes into; `why` tells what was wrong
// when it does not.
template <class T>
concept DecodableReply = requires(const QJsonDocument& document, QString& why) {
  { T::fromJson(document, why) } -> std::same_as<std::optional<T>>;
};

// Where the API server is: the base address every request is made against,
// and the second deployment's https address, whose host a failed transfer is
// retried on and redirects may lead to (empty when there is none). The
// composition root reads it from the configuration once and hands it to
// each client of the server; a test names its own double.
struct APIAddresses {
  // A server without a second deployment (the development server's form).
  APIAddresses(QUrl baseURL, QUrl fallbackURL = {}) : base(std::move(baseURL)), fallback(std::move(fallbackURL)) {}

  // "DravinAPIBaseURL" and "DravinAPIFallbackURL" of the configuration as
  // they are now (see DravinAPI::baseURLFrom and fallbackURLFrom).
  static APIAddresses configured();

  QUrl base;
  QUrl fallback;
};

// The thin layer every caller of the API server uses: where the server is,
// sending a prepared request, and turning a reply into a typed value with
// one status and error handling. It adds no header and never retries.
class DravinAPI {
 public:
  // The server's base address for a configured "DravinAPIBaseURL": the value
  // when it parses as an address, else the development server on this
  // computer.
  static QUrl baseURLFrom(const QString& configured);
  // The development server: plain http on the loopback host, port 8787.
  static QUrl developmentURL();
  // The second deployment's address for a configured "DravinAPIFallbackURL":
  // the value when it is an https address with a host, else empty.
  static QUrl fallbackURLFrom(const QString& configured);

  // `base` with `component` appended to its path as one component
  // ("v1/define").
  static QUrl appending(const QUrl& base, const QString& component);

  // Redirects followed for one request; the reply to the next one is the
  // answer (a 3xx, which decode refuses).
  static constexpr int kMaxRedirects = 3;

  // Performs the request on the session and returns the body and status as
  // they came, whatever the status. A transfer failure while the computer
  // has no connection is `DictionaryError::offline`; every other one is
  // passed on as a `TransportError` (time-outs included). A redirect is
  // followed only to the same scheme and to the request's own host or the
  // fallback host `fallback` (`followsRedirect`), at most kMaxRedirects
  // times within the one time limit; any other redirect is the answer.
  static QCoro::Task<APIResult<APIReply>> send(APIRequest request, QNetworkAccessManager& session,
                                               const NetworkReachability& reachability, QUrl fallback);

  // Whether a redirect from `from` (the first address of the request) to
  // `to` stays with the API server: the same scheme, and the same host or
  // the fallback host.
  static bool followsRedirect(const QUrl& from, const QUrl& to, const QUrl& fallback);

  // Checks the status and decodes the body: a non-HTTP reply is
  // badResponse(-1), a status outside 200 to 299 badResponse with it and the
  // server's code, a body that is not the type (or one over the request's
  // limit) `decoding`.
  template <DecodableReply T>
  static Result<T, DictionaryError> decode(const APIReply& reply);

  // The same request aimed at the fallback host (scheme, port, path, query,
  // method, headers, body and limits kept); nothing when the request is not
  // https, is already on the fallback host, or there is no fallback.
  static std::optional<APIRequest> onFallbackHost(const APIRequest& request, const QUrl& fallback);

  // The "code" member of an error body when it is a string; nothing for any
  // other body.
  static std::optional<QString> serverErrorCode(const QByteArray& data);
};

template <DecodableReply T>
Result<T, DictionaryError> DravinAPI::decode(const APIReply& reply) {
  if (!reply.httpStatus) return DictionaryError::badResponse(-1);
  const int status = *reply.httpStatus;
  if (status < 200 || status > 299) return DictionaryError::badResponse(status, serverErrorCode(reply.data));
  if (reply.oversized) return DictionaryError::decoding(QStringLiteral("the reply is larger than its limit"));
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(reply.data, &parseError);
  if (parseError.error != QJsonParseError::NoError) return DictionaryError::decoding(parseError.errorString());
  QString why;
  std::optional<T> value = T::fromJson(document, why);
  if (!value) return DictionaryError::decoding(why);
  return std::move(*value);
}

}  // namespace dravin
