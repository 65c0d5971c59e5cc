/*
 * Builds the shared manager on first use and never destroys it; code that starts a request must
 * delete the reply itself.
 */
#include "platform/network/Network.h"

namespace dravin {

QNetworkAccessManager& Network::manager() {
  static QNetworkAccessManager* instance = [] {
    auto* m = new QNetworkAccessManager();
    m->setAutoDeleteReplies(false);
    return m;
  }();
  return *instance;
}

}  // namespace dravin
