/*
 * Answers from Qt's QNetworkInformation, whose backend the constructor tries to load. That result
 * is kept and not tried again: without a backend isOnline says true and watch connects nothing.
 */
#include "platform/network/SystemNetworkReachability.h"

#include <QCoreApplication>
#include <QNetworkInformation>

namespace dravin {

SystemNetworkReachability::SystemNetworkReachability(const QString& backend) {
  // QNetworkInformation lives on the thread of the application object; with
  // no application (early start-up, tools) there is nothing to ask.
  if (QCoreApplication::instance() == nullptr) return;
  if (backend.isEmpty()) {
    loaded_ = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
  } else {
    // A named backend may load and still not report reachability, so the feature is checked as
    // well, and only after loading succeeded.
    loaded_ = QNetworkInformation::loadBackendByName(backend) &&
              QNetworkInformation::instance()->supports(QNetworkInformation::Feature::Reachability);
  }
}

bool SystemNetworkReachability::isOnline() const {
  if (!loaded_) return true;
  const QNetworkInformation* info = QNetworkInformation::instance();
  if (info == nullptr) return true;
  // Unknown, local and site reachability all count as online.
  return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void SystemNetworkReachability::watch(QObject* context, Report report) const {
  if (!loaded_) return;
  QNetworkInformation* info = QNetworkInformation::instance();
  if (info == nullptr) return;
  // With context as the receiver, the connection ends when it is destroyed and the report runs on
  // its thread, so context must live on the GUI thread.
  QObject::connect(info, &QNetworkInformation::reachabilityChanged, context,
                   [report = std::move(report)](QNetworkInformation::Reachability reachability) {
                     report(reachability != QNetworkInformation::Reachability::Disconnected);
                   });
}

}  // namespace dravin
