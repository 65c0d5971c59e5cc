/*
 * Answers batch posts on a local HTTP server and derives each reading afresh from that server's
 * request log. batches() parses the logged bodies, events() flattens them and drops repeats, and
 * the name lookups and waitForEvents() build on events(). No result is cached, so a reading can
 * grow between two calls.
 */
#include "support/CaptureService.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

namespace dravin::test {

namespace {
constexpr int kWaitMs = 30'000;
}

CaptureService::CaptureService() : server_(std::make_unique<HttpServer>()) { serve(); }

CaptureService::CaptureService(TestCertificate& certificate)
    : server_(std::make_unique<HttpServer>(certificate.certPath(), certificate.keyPath())) {
  certificate.trust();
  serve();
}

void CaptureService::serve() {
  server_->onJson("POST", "/batch/", [](const httplib::Request&, int&) {
    return QJsonDocument(QJsonObject{{QStringLiteral("status"), 1}});
  });
}

QList<QJsonObject> CaptureService::batches() const {
  QList<QJsonObject> out;
  for (const auto& request : server_->requests()) {
    if (request.method == "POST" && request.path == "/batch/") {
      // A body that is not a JSON object parses to an empty one, which still counts as a batch but
      // yields no events.
      out.append(QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object());
    }
  }
  return out;
}

QList<QJsonObject> CaptureService::events() const {
  QList<QJsonObject> out;
  QSet<QString> seen;
  for (const QJsonObject& batch : batches()) {
    for (const QJsonValue& value : batch.value(QStringLiteral("batch")).toArray()) {
      const QJsonObject event = value.toObject();
      const QString uuid = event.value(QStringLiteral("uuid")).toString();
      // The first copy wins and keeps its place: batches [a, b] and [b, c] read as a, b, c.
      if (seen.contains(uuid)) continue;
      seen.insert(uuid);
      out.append(event);
    }
  }
  return out;
}

QStringList CaptureService::eventNames() const {
  QStringList names;
  for (const QJsonObject& event : events()) names << event.value(QStringLiteral("event")).toString();
  return names;
}

QJsonObject CaptureService::event(const QString& name) const {
  for (const QJsonObject& event : events()) {
    if (event.value(QStringLiteral("event")).toString() == name) return event;
  }
  return {};
}

bool CaptureService::waitForEvents(int count) const {
  return QTest::qWaitFor([&] { return events().size() >= count; }, kWaitMs);
}

bool CaptureService::waitForRequests(size_t count) const {
  // The server's count is taken as it is, without the path filter of batches() or the uuid check
  // of events().
  return QTest::qWaitFor([&] { return server_->requestCount() >= count; }, kWaitMs);
}

}  // namespace dravin::test
