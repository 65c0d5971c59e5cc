/*
 * Rewrites a request's URL just before the base class sends it, keeping its operation, headers and
 * body.
 */
#include "support/LoopbackNetwork.h"

#include <QNetworkRequest>

namespace dravin::test {

QNetworkReply* LoopbackNetwork::createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) {
  const QUrl original = request.url();
  const auto route = routes_.constFind(original.host());
  if (route == routes_.constEnd()) return QNetworkAccessManager::createRequest(op, request, data);
  QUrl target = route.value();
  QString prefix = target.path();
  // The request's path brings its own slash: "/api/" and "/v1" join as "/api/v1", not "/api//v1".
  if (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
  target.setPath(prefix + original.path());
  target.setQuery(original.query(QUrl::FullyEncoded), QUrl::StrictMode);
  QNetworkRequest rerouted(request);
  rerouted.setUrl(target);
  return QNetworkAccessManager::createRequest(op, rerouted, data);
}

}  // namespace dravin::test
