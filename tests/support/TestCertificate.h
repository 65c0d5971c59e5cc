#pragma once

#include <string>

#include "support/TempDir.h"

namespace dravin::test {

// A self-signed certificate for 127.0.0.1, made afresh (P-256 key, valid
// for a day), for an HttpServer that speaks TLS. trust() makes Qt's
// default TLS configuration accept it; the trust ends with the object.
class TestCertificate {
 public:
  TestCertificate();
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  std::string certPath() const { return dir_.path(QStringLiteral("cert.pem")).toStdString(); }
  std::string keyPath() const { return dir_.path(QStringLiteral("key.pem")).toStdString(); }
  void trust();

 private:
  TempDir dir_;
  bool trusted_ = false;
};

}  // namespace dravin::test
