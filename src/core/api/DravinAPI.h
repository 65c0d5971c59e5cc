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
#include <optional>

#include "core/api/APIError.h"

namespace dravin {

class NetworkReachability;

// A prepared request to the API server: address, headers and the idle
// time-out in `request`, with its method, body and the limit on the whole
// transfer.
struct APIRequest {
  QNetworkRequest request;
  QByteArray method = "GET";
  QByteArray body;
  std::chrono::milliseconds timeout{0};  // 0: no limit of its own
};

// What came back: the body, and the HTTP status (nothing when the reply was
// not an HTTP reply).
struct APIReply {
  QByteArray data;
  std::optional<int> httpStatus;
};

// A reply type the server's JSON decodes into; `why` tells what was wrong
// when it does not.
template <class T>
concept DecodableReply = requires(const QJsonDocument& document, QString& why) {
  { T::fromJson(document, why) } -> std::same_as<std::optional<T>>;
};

// The thin layer every caller of the API server uses: where the server is,
// sending a prepared request, and turning a reply into a typed value with
// one status and error handling. It adds no header and never retries.
class DravinAPI {
 public:
  // The server's base address: "DravinAPIBaseURL" of the configuration when
  // that parses as an address, else the development server on this
  // computer. Read once per process.
  static QUrl baseURL();
  // The rule behind baseURL, for a configured value.
  static QUrl baseURLFrom(const QString& configured);
  // The development server: plain http on the loopback host, port 8787.
  static QUrl developmentURL();
  // The second deployment's https address ("DravinAPIFallbackURL"), whose
  // host a failed transfer is retried on; empty when none is configured.
  // Read once per process.
  static QUrl fallbackURL();
  static QUrl fallbackURLFrom(const QString& configured);

  // `base` with `component` appended to its path as one component
  // ("v1/define").
  static QUrl appending(const QUrl& base, const QString& component);

  // Performs the request on the session and returns the body and status as
  // they came, whatever the status. A transfer failure while the computer
  // has no connection is `DictionaryError::offline`; every other one is
  // passed on as a `TransportError` (time-outs included).
  static QCoro::Task<APIResult<APIReply>> send(APIRequest request, QNetworkAccessManager& session,
                                               const NetworkReachability& reachability);

  // Checks the status and decodes the body: a non-HTTP reply is
  // badResponse(-1), a status outside 200 to 299 badResponse with it and the
  // server's code, a body that is not the type `decoding`.
  template <DecodableReply T>
  static Result<T, DictionaryError> decode(const APIReply& reply);

  // The same request aimed at the fallback host (scheme, port, path, query,
  // method, headers, body and limits kept); nothing when the request is not
  // https, is already on the fallback host, or no fallback is configured.
  static std::optional<APIRequest> onFallbackHost(const APIRequest& request);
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
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(reply.data, &parseError);
  if (parseError.error != QJsonParseError::NoError) return DictionaryError::decoding(parseError.errorString());
  QString why;
  std::optional<T> value = T::fromJson(document, why);
  if (!value) return DictionaryError::decoding(why);
  return std::move(*value);
}

}  // namespace dravin
