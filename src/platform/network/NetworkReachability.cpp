/*
 * Hands out the reachability in force: the installed one if there is one, otherwise a
 * system-backed one made on first use. An installed object is not owned, so it must outlive its
 * use; installing null brings the system one back.
 */
#include "platform/network/NetworkReachability.h"

#include "platform/network/SystemNetworkReachability.h"

namespace dravin {

std::atomic<const NetworkReachability*> NetworkReachability::installed_{nullptr};

const NetworkReachability& NetworkReachability::shared() {
  if (const NetworkReachability* reachability = installed_.load()) return *reachability;
  static const SystemNetworkReachability system;
  return system;
}

void NetworkReachability::setShared(const NetworkReachability* reachability) { installed_.store(reachability); }

}  // namespace dravin
