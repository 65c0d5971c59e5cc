/*
 * Plays the browser's part of a sign-in with one blocking GET whose redirect is read rather than
 * followed, and picks items out of the address it yields.
 */
#include "support/SignInBrowser.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace dravin::test {

QString followSignIn(QNetworkAccessManager& network, const QUrl& address) {
  QNetworkRequest request(address);
  // With redirects left alone, the reply finishes on the redirect itself, its Location header
  // still there to read.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = network.get(request);
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  limit.start(30000);
  // A reply that has already finished would not signal again, and the loop would sit out the full
  // 30 s.
  if (!reply->isFinished()) loop.exec();
  const QString location = QString::fromUtf8(reply->rawHeader("Location"));
  reply->deleteLater();
  return location;
}

QString queryItem(const QString& address, const QString& name) {
  return QUrlQuery(QUrl(address)).queryItemValue(name, QUrl::FullyDecoded);
}

}  // namespace dravin::test
