#include "core/api/DravinAPI.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

#include "platform/config/AppConfig.h"
#include "platform/network/NetworkReachability.h"

namespace dravin {

namespace {

struct LaterDelete {
  void operator()(QNetworkReply* reply) const {
    if (reply != nullptr) reply->deleteLater();
  }
};

bool isTransferFailure(QNetworkReply::NetworkError error) {
  // Below 200 are the connection's and the proxy's failures; from 200 up Qt
  // names HTTP statuses, whose replies are answers like any other.
  return error != QNetworkReply::NoError && static_cast<int>(error) < 200;
}

}  // namespace

QUrl DravinAPI::developmentURL() { return QUrl(QStringLiteral("http://127.0.0.1:8787")); }

QUrl DravinAPI::baseURLFrom(const QString& configured) {
  if (configured.isEmpty()) return developmentURL();
  const QUrl url(configured, QUrl::StrictMode);
  return url.isValid() ? url : developmentURL();
}

QUrl DravinAPI::baseURL() {
  static const QUrl url = baseURLFrom(AppConfig::apiBaseURL());
  return url;
}

QUrl DravinAPI::fallbackURLFrom(const QString& configured) {
  const QUrl url(configured, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return {};
  return url;
}

QUrl DravinAPI::fallbackURL() {
  static const QUrl url = fallbackURLFrom(AppConfig::apiFallbackURL());
  return url;
}

QUrl DravinAPI::appending(const QUrl& base, const QString& component) {
  QUrl url = base;
  QString path = url.path();
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  path += component;
  url.setPath(path);
  return url;
}

QCoro::Task<APIResult<APIReply>> DravinAPI::send(APIRequest request, QNetworkAccessManager& session,
                                                 const NetworkReachability& reachability) {
  std::unique_ptr<QNetworkReply, LaterDelete> reply(
      request.body.isEmpty() ? session.sendCustomRequest(request.request, request.method)
                             : session.sendCustomRequest(request.request, request.method, request.body));
  bool timedOut = false;
  QTimer deadline;
  if (request.timeout.count() > 0) {
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, r = QPointer<QNetworkReply>(reply.get())] {
      timedOut = true;
      if (r) r->abort();
    });
    deadline.start(request.timeout);
  }
  co_await qCoro(reply.get()).waitForFinished();
  deadline.stop();

  const QNetworkReply::NetworkError error = reply->error();
  if (!isTransferFailure(error)) {
    APIReply out;
    out.data = reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) out.httpStatus = status.toInt();
    co_return out;
  }
  // Qt cancels a transfer that stays idle past its transfer time-out; we
  // cancel one that outlives its whole limit. Both are time-outs.
  if (timedOut || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
    co_return APIError(TransportError{QNetworkReply::TimeoutError, reply->errorString()});
  }
  if (!reachability.isOnline()) co_return APIError(DictionaryError::offline());
  co_return APIError(TransportError{error, reply->errorString()});
}

std::optional<APIRequest> DravinAPI::onFallbackHost(const APIRequest& request) {
  return onFallbackHost(request, fallbackURL());
}

std::optional<APIRequest> DravinAPI::onFallbackHost(const APIRequest& request, const QUrl& fallback) {
  const QUrl url = request.request.url();
  if (url.isEmpty() || url.scheme() != QLatin1String("https")) return std::nullopt;
  // Without a second deployment there is no other host to go to.
  if (fallback.host().isEmpty()) return std::nullopt;
  if (url.host() == fallback.host()) return std::nullopt;
  QUrl moved = url;
  moved.setHost(fallback.host());
  if (!moved.isValid()) return std::nullopt;
  APIRequest copy = request;
  copy.request.setUrl(moved);
  return copy;
}

std::optional<QString> DravinAPI::serverErrorCode(const QByteArray& data) {
  const QJsonDocument document = QJsonDocument::fromJson(data);
  if (!document.isObject()) return std::nullopt;
  const QJsonValue code = document.object().value(QLatin1String("code"));
  if (!code.isString()) return std::nullopt;
  return code.toString();
}

}  // namespace dravin
