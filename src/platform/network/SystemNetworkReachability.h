#pragma once

#include <QString>

#include "platform/network/NetworkReachability.h"

namespace dravin {

// Reachability as the desktop reports it through QNetworkInformation (the
// glib backend on a GNOME-style session, NetworkManager where it runs). A
// machine with no backend at all is taken to be online: refusing every
// request because nothing can tell us would be worse than trying.
class SystemNetworkReachability : public NetworkReachability {
 public:
  // Loads the first backend that reports reachability; with `backend` set,
  // only that one (tests name one that does not exist).
  explicit SystemNetworkReachability(const QString& backend = {});

  bool isOnline() const override;
  void watch(QObject* context, Report report) const override;
  // Whether a backend could be loaded.
  bool hasBackend() const { return loaded_; }

 private:
  bool loaded_ = false;
};

}  // namespace dravin
