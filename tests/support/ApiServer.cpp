/*
 * Answers the word and question calls of the loopback server from two tables. The constructor
 * fills them from the fixture files and then registers the handlers, with serveReading() adding
 * the other calls. define() and ask() write to the same tables, so a reply set by a test replaces
 * a fixture with the same key. Each handler checks the request before it looks anything up, and
 * mutex_ guards the tables that handlers and tests share.
 */
#include "support/ApiServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace dravin::test {

namespace {

// Sets the status through the reference and returns the body, so a handler can refuse in one
// return statement.
QJsonDocument failure(int& status, int code, const char* name) {
  status = code;
  return QJsonDocument(QJsonObject{{QStringLiteral("code"), QLatin1String(name)}});
}

}  // namespace

ApiServer::ApiServer() {
  loadFixtures();
  http_.onJson("POST", "/v1/define",
               [this](const httplib::Request& request, int& status) { return answerDefine(request, status); });
  http_.onJson("POST", "/v1/ask",
               [this](const httplib::Request& request, int& status) { return answerAsk(request, status); });
  serveReading();
}

// Do not hold mutex_ when calling this: ask() and define() lock it for each fixture, and a
// std::mutex cannot be locked twice by one thread.
void ApiServer::loadFixtures() {
  const QDir asks(QStringLiteral(DRAVIN_SOURCE_DIR "/tests/support/fixtures/ask"));
  for (const QString& name : asks.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(asks.filePath(name));
    // A file that cannot be opened is passed over. Its question then gets the default answer, and
    // its word a 404.
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    ask(fixture.value(QLatin1String("question")).toString(), fixture.value(QLatin1String("reply")).toObject());
  }
  const QDir dir(QStringLiteral(DRAVIN_SOURCE_DIR "/tests/support/fixtures/define"));
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    define(fixture.value(QLatin1String("word")).toString(), fixture.value(QLatin1String("source")).toString(),
           fixture.value(QLatin1String("target")).toString(), fixture.value(QLatin1String("entry")).toObject());
  }
}

void ApiServer::ask(const QString& question, const QJsonObject& reply) {
  std::lock_guard lock(mutex_);
  answers_[question] = reply;
}

QJsonDocument ApiServer::answerAsk(const httplib::Request& request, int& status) {
  if (request.get_header_value("Content-Type") != "application/json") {
    return failure(status, 415, "unsupported_media_type");
  }
  const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
  const QJsonObject object = body.object();
  bool wellFormed = body.isObject();
  // A missing member reads as undefined, which is no string, so this checks presence and type
  // together.
  for (const char* key : {"text", "question", "context", "source", "target"}) {
    wellFormed = wellFormed && object.value(QLatin1String(key)).isString();
  }
  wellFormed = wellFormed && object.value(QLatin1String("history")).isArray();
  // If "history" is not a list, toArray() is empty and the loop does nothing; the flag is already
  // false by then.
  for (const QJsonValue& turn : object.value(QLatin1String("history")).toArray()) {
    const QJsonObject t = turn.toObject();
    wellFormed = wellFormed && turn.isObject() && t.size() == 2 && t.value(QLatin1String("question")).isString() &&
                 t.value(QLatin1String("answer")).isString();
  }
  // Five strings and the history make six members, and "focus" makes seven. Comparing the size
  // catches unknown members: the six plus an "extra" give 7 where 6 is expected.
  const qsizetype expected = object.contains(QLatin1String("focus")) ? 7 : 6;
  wellFormed = wellFormed && object.size() == expected &&
               (!object.contains(QLatin1String("focus")) || object.value(QLatin1String("focus")) == QLatin1String("word"));
  if (!wellFormed) return failure(status, 400, "bad_request");
  const QString question = object.value(QLatin1String("question")).toString();
  std::lock_guard lock(mutex_);
  if (const auto it = answers_.find(question); it != answers_.end()) return QJsonDocument(it->second);
  // Both values go into one arg() call, so a "%2" inside the learner's text is not taken for a
  // placeholder.
  return QJsonDocument(QJsonObject{
      {QStringLiteral("answer"), QStringLiteral("About %1: %2").arg(object.value(QLatin1String("text")).toString(), question)},
      {QStringLiteral("kind"), QStringLiteral("usage")},
      {QStringLiteral("terms"), QJsonArray()},
      {QStringLiteral("version"), QStringLiteral("test")},
  });
}

void ApiServer::define(const QString& word, const QString& source, const QString& target, const QJsonObject& reply) {
  std::lock_guard lock(mutex_);
  entries_[Key{word, source, target}] = reply;
}

QJsonDocument ApiServer::answerDefine(const httplib::Request& request, int& status) {
  if (request.get_header_value("Content-Type") != "application/json") {
    return failure(status, 415, "unsupported_media_type");
  }
  const QJsonDocument body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body));
  const QJsonObject object = body.object();
  const QStringList members = object.keys();
  // Three members in total and three known ones present means that there is no other.
  const bool wellFormed = body.isObject() && members.size() == 3 &&
                          object.value(QLatin1String("word")).isString() &&
                          object.value(QLatin1String("source")).isString() &&
                          object.value(QLatin1String("target")).isString();
  if (!wellFormed) return failure(status, 400, "bad_request");
  // The order must match the key in define(). All three parts are QString, so a swap would compile
  // and simply never find the entry.
  const Key key{object.value(QLatin1String("word")).toString(), object.value(QLatin1String("source")).toString(),
                object.value(QLatin1String("target")).toString()};
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(key);
  if (it == entries_.end()) return failure(status, 404, "not_found");
  return QJsonDocument(it->second);
}

}  // namespace dravin::test
