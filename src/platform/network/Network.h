#pragma once

#include <QNetworkAccessManager>

namespace dravin {

// The one QNetworkAccessManager of the process: every HTTP call goes through
// it so connections and TLS sessions are shared. GUI thread only.
class Network {
 public:
  static QNetworkAccessManager& manager();
};

}  // namespace dravin
