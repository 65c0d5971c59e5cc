/*
 * Funnels the first reading and later system reports through report(), which delays only the
 * change to offline.
 */
#include "core/connectivity/Connectivity.h"

#include "platform/network/NetworkReachability.h"

namespace dravin {

Connectivity::Connectivity(const NetworkReachability& reachability, Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {
  reachability.watch(this, [this](bool online) { report(online); });
  report(reachability.isOnline());
}

// The waiting work captures this object, so it must be dropped here; the clock therefore has to
// outlive the object.
Connectivity::~Connectivity() { clock_.cancel(pending_); }

void Connectivity::report(bool online) {
  // A newer report always wins over a change still waiting.
  clock_.cancel(pending_);
  pending_ = 0;
  if (online) {
    setOnline(true);
    return;
  }
  pending_ = clock_.after(kOfflineDelay, [this] {
    // The ticket is spent once its work runs, so pending_ returns to 0.
    pending_ = 0;
    setOnline(false);
  });
}

void Connectivity::setOnline(bool online) {
  if (online_ == online) return;
  online_ = online;
  emit onlineChanged(online_);
}

}  // namespace dravin
