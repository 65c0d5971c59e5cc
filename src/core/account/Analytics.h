#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <QNetworkAccessManager>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace dravin {

class AccountToken;
class AnalyticsClient;
class Defaults;
struct AnalyticsConfig;

// Receives the events that Analytics lets through instead of a client
// (tests record them).
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void capture(const QString& event, const QVariantMap& properties) = 0;
};

// Product analytics: the switch every sender checks, fire-and-forget
// events, and the identity they are reported under (the installation token
// while nobody is signed in, the account's identifier once somebody is).
//
// Without an analytics key in the configuration it stays off for the life
// of the process: no event, identity or property is ever sent. The client
// it sets up ends with it.
class Analytics {
 public:
  static constexpr const char* kDefaultHost = "https://us.i.posthog.com";

  struct Options {
    // Where the client keeps its queue and identity.
    QString folder = defaultFolder();
    // Changes to the client's set-up (timings) before it starts.
    std::function<void(AnalyticsConfig&)> adjust;
    // When set, events go here instead of to a client, and analytics counts
    // as configured without any set-up.
    AnalyticsSink* sink = nullptr;
  };

  Analytics(Defaults& defaults, AccountToken& token, QNetworkAccessManager& network, Options options);
  Analytics(Defaults& defaults, AccountToken& token, QNetworkAccessManager& network);
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  // False until bootstrap() has set the client up (or a sink is given).
  bool isConfigured() const;
  // Sends one event when configured; does nothing otherwise. Any thread.
  void capture(const QString& event, const QVariantMap& properties = {});

  // Sets the client up from the configuration's analytics key and host;
  // returns whether analytics is on. Once on, later calls do nothing and
  // return true. GUI thread.
  bool bootstrap();
  // Reports under the signed-in account's identifier, or anonymously again
  // when nobody is signed in. Called at the start and on every change of
  // the signed-in account. GUI thread.
  void syncIdentity(const std::optional<QUuid>& accountID);

  // The project key ("phc_…", trimmed), absent when missing or of another form.
  static std::optional<QString> projectKey();
  // The configured https address (trimmed), or the service's default one.
  static QUrl host();
  // $XDG_DATA_HOME/Dravin/Analytics.
  static QString defaultFolder();

  // The set-up client, or nullptr while analytics is off.
  AnalyticsClient* client();

 private:
  void releaseDeviceIdentityIfNeeded();

  Defaults& defaults_;
  AccountToken& token_;
  QNetworkAccessManager& network_;
  Options options_;
  std::unique_ptr<AnalyticsClient> client_;
  // Written once by bootstrap() on the GUI thread before any event can be
  // sent; read from anywhere.
  std::atomic<bool> configured_{false};
};

}  // namespace dravin
