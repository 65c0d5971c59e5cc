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
//
// "v1/ask" answers follow-up questions from tests/support/fixtures/ask (one
// JSON file per question: {"question", "reply"}); any other well-formed
// question gets {"answer": "About <text>: <question>", "kind": "usage",
// "terms": [], "version": "test"}. A well-formed body has the string members
// "text", "question", "context", "source" and "target", a "history" array
// of {"question", "answer"} strings, and at most a "focus" of "word".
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
  // Serves `reply` for the question in place of a fixture or the default.
  void ask(const QString& question, const QJsonObject& reply);

 private:
  using Key = std::tuple<QString, QString, QString>;
  QJsonDocument answerDefine(const httplib::Request& request, int& status);
  QJsonDocument answerAsk(const httplib::Request& request, int& status);
  void loadFixtures();

  std::mutex mutex_;
  std::map<Key, QJsonObject> entries_;
  std::map<QString, QJsonObject> answers_;
  // Last, so that it stops (and no handler runs) before the tables go.
  HttpServer http_;
};

}  // namespace dravin::test
