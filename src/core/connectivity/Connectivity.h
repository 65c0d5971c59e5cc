#pragma once

#include <QObject>

#include "core/connectivity/Clock.h"

namespace dravin {

class NetworkReachability;

// The one online flag the views read. Going online shows at once; going
// offline only once the system has reported no connection for two seconds
// with no report since, so a short drop neither shows the offline banner
// nor greys out the controls that need the network.
//
// Made once by the application and handed to the views that show it.
class Connectivity : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool online READ isOnline NOTIFY onlineChanged)

 public:
  static constexpr std::chrono::milliseconds kOfflineDelay{2000};

  // Starts online, then takes the system's current state as its first report.
  Connectivity(const NetworkReachability& reachability, Clock& clock, QObject* parent = nullptr);
  ~Connectivity() override;

  bool isOnline() const { return online_; }

  // Applies one report of the system: true for a usable connection.
  void report(bool online);

 signals:
  void onlineChanged(bool online);

 private:
  void setOnline(bool online);

  Clock& clock_;
  bool online_ = true;
  // The delayed change to offline that is waiting, or 0.
  Clock::Ticket pending_ = 0;
};

}  // namespace dravin
