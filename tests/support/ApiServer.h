#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <QList>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "core/notebook/StoredCaption.h"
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
//
// The reading calls: "v1/read" makes a reading of a link (a page served
// with `page`), pasted text or a document's text, and streams it as
// NDJSON in chunks cut across lines, `chunkDelayMs` apart: the phases
// fetch, read, write, one line per section, split, then the reading (a
// video's captions in a line of their own). Its rewrite is plain: the
// source's paragraphs, three to a section, at the level asked for. A
// link's text longer than one part comes whole in "source" lines, and the
// reading is its first part only. Refusals are statuses with a code:
// bad_url (not http or https), unreachable (no such page), no_transcript
// (a video without captions), not_one_video (a playlist), too_short and
// empty_source. `failRead` breaks the next stream on demand. "v1/preview",
// "v1/question", "v1/build" and "v1/reflect" answer from the same pages
// and simple rules; every body is checked member by member.
//
// "v1/persona" takes the learner digest strictly (every member of its type,
// the lists within their limits, "sticks" and "previous" only when given)
// and answers a story with all four parts, habit kind "unpractised" and
// version "persona-test" (its line begins "Still" when a previous story was
// sent), or the reply set with `persona` once.
class ApiServer {
 public:
  // A page at an address, as the server reads it.
  struct Page {
    QString title = {};
    QString kind = QStringLiteral("article");  // or "video"
    QString text = {};  // paragraphs apart by blank lines
    QString site = {};
    QString image = {};
    QString language = QStringLiteral("en");
    QString topic = {};
    std::optional<QString> videoID = {};
    QList<StoredCaption> captions = {};
    bool captionsManual = false;
  };
  // How the next "v1/read" stream goes wrong.
  struct ReadFault {
    int status = 0;                 // answer this status with `code` instead
    QString code = {};
    int cutAfterLines = -1;         // end the connection after so many lines
    int malformedAtLine = -1;       // put a line that is no JSON before this one
    int slowLine = -1;              // wait `slowMs` before this line
    int slowMs = 0;
    qsizetype oversizedLine = 0;    // send a line this long after the phases
    bool noReading = false;         // end the stream without the reading
    QString errorCode = {};         // give up with an error line after the phases
  };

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

  void page(const QString& url, Page page);
  void failRead(const ReadFault& fault);
  void setChunkDelay(int ms);
  // Serves `reply` to a reflection answer in place of the rule.
  void reflect(const QString& answer, const QJsonObject& reply);
  // Serves `reply` to the next persona story request.
  void persona(const QJsonObject& reply);

 private:
  using Key = std::tuple<QString, QString, QString>;
  QJsonDocument answerDefine(const httplib::Request& request, int& status);
  QJsonDocument answerAsk(const httplib::Request& request, int& status);
  HttpServer::Stream answerRead(const httplib::Request& request);
  QJsonDocument answerPreview(const httplib::Request& request, int& status);
  QJsonDocument answerQuestion(const httplib::Request& request, int& status);
  QJsonDocument answerBuild(const httplib::Request& request, int& status);
  QJsonDocument answerReflect(const httplib::Request& request, int& status);
  QJsonDocument answerPersona(const httplib::Request& request, int& status);
  void loadFixtures();
  void serveReading();

  std::mutex mutex_;
  std::map<Key, QJsonObject> entries_;
  std::map<QString, QJsonObject> answers_;
  std::map<QString, Page> pages_;
  std::map<QString, QJsonObject> reflections_;
  std::optional<ReadFault> readFault_;
  std::optional<QJsonObject> personaReply_;
  int chunkDelayMs_ = 2;
  // Last, so that it stops (and no handler runs) before the tables go.
  HttpServer http_;
};

}  // namespace dravin::test
