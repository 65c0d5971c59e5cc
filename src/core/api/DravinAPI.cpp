#include "core/api/DravinAPI.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

#include "platform/config/AppConfig.h"
#include "platform/logging/Log.h"
#include "platform/network/NetworkReachability.h"

namespace dravin {

namespace {

struct LaterDelete {
  void operator()(QNetworkReply* reply) const {
    if (reply == nullptr) return;
    // Our handlers point into the sender's frame, which ends here.
    reply->disconnect();
    reply->deleteLater();
  }
};

bool isTransferFailure(QNetworkReply::NetworkError error) {
  // Below 200 are the connection's and the proxy's failures; from 200 up Qt
  // names HTTP statuses, whose replies are answers like any other.
  return error != QNetworkReply::NoError && static_cast<int>(error) < 200;
}

// A transfer that failed: a time-out (Qt's idle limit, or our whole limit
// that cancelled it), no connection, or the network layer's own failure.
APIError transferFailure(const QNetworkReply& reply, bool timedOut, const NetworkReachability& reachability) {
  const QNetworkReply::NetworkError error = reply.error();
  if (timedOut || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
    return TransportError{QNetworkReply::TimeoutError, reply.errorString()};
  }
  if (!reachability.isOnline()) return DictionaryError::offline();
  return TransportError{error, reply.errorString()};
}

}  // namespace

QUrl DravinAPI::developmentURL() { return QUrl(QStringLiteral("http://127.0.0.1:8787")); }

QUrl DravinAPI::baseURLFrom(const QString& configured) {
  if (configured.isEmpty()) return developmentURL();
  const QUrl url(configured, QUrl::StrictMode);
  return url.isValid() ? url : developmentURL();
}

QUrl DravinAPI::fallbackURLFrom(const QString& configured) {
  const QUrl url(configured, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return {};
  return url;
}

APIAddresses APIAddresses::configured() {
  return APIAddresses(DravinAPI::baseURLFrom(AppConfig::apiBaseURL()),
                      DravinAPI::fallbackURLFrom(AppConfig::apiFallbackURL()));
}

QUrl DravinAPI::appending(const QUrl& base, const QString& component) {
  QUrl url = base;
  QString path = url.path();
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  path += component;
  url.setPath(path);
  return url;
}

bool DravinAPI::followsRedirect(const QUrl& from, const QUrl& to, const QUrl& fallback) {
  if (!to.isValid() || to.scheme() != from.scheme() || to.host().isEmpty()) return false;
  if (to.host() == from.host()) return true;
  return !fallback.host().isEmpty() && to.host() == fallback.host() && to.scheme() == fallback.scheme();
}

QCoro::Task<APIResult<APIReply>> DravinAPI::send(APIRequest request, QNetworkAccessManager& session,
                                                 const NetworkReachability& reachability, QUrl fallback) {
  const QUrl first = request.request.url();
  // Redirects are ours to judge, one by one.
  request.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

  bool timedOut = false;
  QPointer<QNetworkReply> current;
  QTimer deadline;
  if (request.timeout.count() > 0) {
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&timedOut, &current] {
      timedOut = true;
      if (current) current->abort();
    });
    deadline.start(request.timeout);
  }

  for (int redirects = 0;; ++redirects) {
    std::unique_ptr<QNetworkReply, LaterDelete> reply(
        request.body.isEmpty() ? session.sendCustomRequest(request.request, request.method)
                               : session.sendCustomRequest(request.request, request.method, request.body));
    current = reply.get();

    // The body is taken as it arrives, so that a reply over the limit is
    // stopped there instead of being held whole.
    QByteArray data;
    bool oversized = false;
    bool stopped = false;
    auto refuse = [&oversized, r = reply.get()] {
      oversized = true;
      r->abort();
    };
    // A success's body goes to the stream's reader, when there is one.
    auto streams = [&request](QNetworkReply* r) {
      if (!request.onData) return false;
      const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
      return status.isValid() && status.toInt() >= 200 && status.toInt() <= 299;
    };
    auto hand = [&](QNetworkReply* r) {
      if (stopped || !r->isOpen()) return;
      const QByteArray piece = r->readAll();
      if (!piece.isEmpty() && !request.onData(piece)) {
        stopped = true;
        r->abort();
      }
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [&, r = reply.get()] {
      if (streams(r)) return;
      const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
      if (length.isValid() && length.toLongLong() > request.maxReplyBytes) refuse();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&, r = reply.get()] {
      if (oversized) return;
      if (streams(r)) {
        hand(r);
        return;
      }
      if (data.size() + r->bytesAvailable() > request.maxReplyBytes) {
        refuse();
        return;
      }
      data += r->readAll();
    });
    co_await qCoro(reply.get()).waitForFinished();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    std::optional<int> status;
    if (statusAttribute.isValid()) status = statusAttribute.toInt();
    if (streams(reply.get())) {
      deadline.stop();
      if (stopped) co_return APIReply{{}, status, false, true};
      hand(reply.get());
      if (stopped) co_return APIReply{{}, status, false, true};
      if (!isTransferFailure(reply->error())) co_return APIReply{{}, status, false, false};
      // A stream cut short is a failed transfer like any other.
      co_return transferFailure(*reply, timedOut, reachability);
    }
    if (!oversized && !timedOut && data.size() + reply->bytesAvailable() > request.maxReplyBytes) oversized = true;
    if (oversized) {
      deadline.stop();
      co_return APIReply{{}, status, true};
    }

    const QNetworkReply::NetworkError error = reply->error();
    if (!isTransferFailure(error)) {
      data += reply->readAll();
      const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
      const bool isRedirect = status && *status >= 300 && *status <= 399 && !target.isEmpty();
      if (isRedirect && redirects < kMaxRedirects) {
        // Against the address we asked for: a relative target stays on it.
        const QUrl next = request.request.url().resolved(target);
        if (followsRedirect(first, next, fallback)) {
          request.request.setUrl(next);
          // See Other, and Moved or Found after a POST, go on as a GET
          // without the body; 307 and 308 repeat the request as it was.
          if (*status == 303 || ((*status == 301 || *status == 302) && request.method == "POST")) {
            request.method = "GET";
            request.body.clear();
            request.request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
          }
          continue;
        }
        qCWarning(lcApp, "API: not following a redirect to another host or scheme");
      } else if (isRedirect) {
        qCWarning(lcApp, "API: not following more than %d redirects", kMaxRedirects);
      }
      deadline.stop();
      co_return APIReply{std::move(data), status, false};
    }
    deadline.stop();
    // Qt cancels a transfer that stays idle past its transfer time-out; we
    // cancel one that outlives its whole limit. Both are time-outs.
    co_return transferFailure(*reply, timedOut, reachability);
  }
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
