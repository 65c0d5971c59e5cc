#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>

#include "support/HttpServer.h"
#include "support/TestCertificate.h"

namespace dravin::test {

// A loopback product-analytics capture API: answers POST /batch/ with 200
// (unless a fault is queued on server()) and reads back what it received.
// With a certificate it speaks TLS, the certificate trusted by Qt.
class CaptureService {
 public:
  CaptureService();
  explicit CaptureService(TestCertificate& certificate);

  HttpServer& server() { return *server_; }
  QUrl url() const { return server_->url(); }

  // Every request body to /batch/, in order of arrival.
  QList<QJsonObject> batches() const;
  // Every event of every batch, in order; later copies of an event (same
  // "uuid", sent again after a failed attempt) are left out.
  QList<QJsonObject> events() const;
  QStringList eventNames() const;
  // The first event named `name`, or an empty object.
  QJsonObject event(const QString& name) const;

  // Waits (without a time limit that matters) until `count` events arrived.
  bool waitForEvents(int count) const;
  bool waitForRequests(size_t count) const;

 private:
  void serve();
  std::unique_ptr<HttpServer> server_;
};

}  // namespace dravin::test
