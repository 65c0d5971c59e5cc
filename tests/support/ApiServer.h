#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "support/HttpServer.h"

namespace dravin::test {

// A loopback double of our API server. It answers "v1/define" from the
// fixtures in tests/support/fixtures/define (one JSON file per word:
// {"word", "source", "target", "entry"}), and checks each request as the
// real server does: a JSON body with exactly the string members "word",
// "source" and "target", sent as "application/json". Unknown words are 404
// with {"code":"not_found"}, bad requests 400 with {"code":"bad_request"}.
// Faults come from the HttpServer underneath (a status with a "code" body,
// a body that is not JSON, a delay, a dropped connection); `closedUrl` is
// an address where nothing listens.
class ApiServer {
 public:
  ApiServer();

  QUrl url(const QString& path = {}) const { return http_.url(path); }
  QUrl closedUrl(const QString& path = {}) const { return http_.closedUrl(path); }
  HttpServer& http() { return http_; }

  void failNext(const HttpServer::Fault& fault, int count = 1) { http_.failNext(fault, count); }
  size_t requestCount() const { return http_.requestCount(); }

  // Serves `reply` (any JSON object, valid entry or not) for the word in
  // these languages, in place of a fixture.
  void define(const QString& word, const QString& source, const QString& target, const QJsonObject& reply);

 private:
  using Key = std::tuple<QString, QString, QString>;
  QJsonDocument answerDefine(const httplib::Request& request, int& status);
  void loadFixtures();

  HttpServer http_;
  std::mutex mutex_;
  std::map<Key, QJsonObject> entries_;
};

}  // namespace dravin::test
