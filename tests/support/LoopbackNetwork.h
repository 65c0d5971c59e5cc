#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

namespace dravin::test {

// A network manager that sends the requests for chosen hosts to servers on
// this machine: "https://<host>/<path>?<query>" becomes the target's scheme,
// host and port with the target's path in front of the request's. Code
// under test builds its real addresses; the test decides where they land.
// Requests for other hosts go out unchanged.
class LoopbackNetwork : public QNetworkAccessManager {
 public:
  void route(const QString& host, const QUrl& target) { routes_.insert(host, target); }

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override;

 private:
  QHash<QString, QUrl> routes_;
};

}  // namespace dravin::test
