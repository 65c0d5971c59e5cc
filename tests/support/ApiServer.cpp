#include "support/ApiServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace dravin::test {

namespace {

QJsonDocument failure(int& status, int code, const char* name) {
  status = code;
  return QJsonDocument(QJsonObject{{QStringLiteral("code"), QLatin1String(name)}});
}

}  // namespace

ApiServer::ApiServer() {
  loadFixtures();
  http_.onJson("POST", "/v1/define",
               [this](const httplib::Request& request, int& status) { return answerDefine(request, status); });
}

void ApiServer::loadFixtures() {
  const QDir dir(QStringLiteral(DRAVIN_SOURCE_DIR "/tests/support/fixtures/define"));
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QJsonObject fixture = QJsonDocument::fromJson(file.readAll()).object();
    define(fixture.value(QLatin1String("word")).toString(), fixture.value(QLatin1String("source")).toString(),
           fixture.value(QLatin1String("target")).toString(), fixture.value(QLatin1String("entry")).toObject());
  }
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
  const bool wellFormed = body.isObject() && members.size() == 3 &&
                          object.value(QLatin1String("word")).isString() &&
                          object.value(QLatin1String("source")).isString() &&
                          object.value(QLatin1String("target")).isString();
  if (!wellFormed) return failure(status, 400, "bad_request");
  const Key key{object.value(QLatin1String("word")).toString(), object.value(QLatin1String("source")).toString(),
                object.value(QLatin1String("target")).toString()};
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(key);
  if (it == entries_.end()) return failure(status, 404, "not_found");
  return QJsonDocument(it->second);
}

}  // namespace dravin::test
