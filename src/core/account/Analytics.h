#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace dravin {

class AnalyticsClient;
struct AnalyticsConfig;

// Receives the events that Analytics lets through. The real client sends
// them to the analytics host; tests install a recording sink.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void capture(const QString& event, const QVariantMap& properties) = 0;
};

// Product analytics: a process-wide switch, fire-and-forget events, and the
// identity they are reported under (the installation token while nobody is
// signed in, the account's identifier once somebody is).
//
// Without an analytics key in the configuration it stays off for the life
// of the process: no event, identity or property is ever sent.
class Analytics {
 public:
  Analytics() = delete;

  static constexpr const char* kIdentityVersionKey = "dravin.analyticsIdentityVersion";

  // False until bootstrap() has set the client up (or a test sink is installed).
  static bool isConfigured();
  // Sends one event when configured; does nothing otherwise. Any thread.
  static void capture(const QString& event, const QVariantMap& properties = {});

  // Sets the client up from the configuration's analytics key and host;
  // returns whether analytics is on. Once on, later calls do nothing and
  // return true. GUI thread.
  static bool bootstrap();
  // Reports under the signed-in account's identifier, or anonymously again
  // when nobody is signed in. Called at the start and on every change of
  // the signed-in account. GUI thread.
  static void syncIdentity(const std::optional<QUuid>& accountID);

  // The project key ("phc_…", trimmed), absent when missing or of another form.
  static std::optional<QString> projectKey();
  // The configured https address (trimmed), or the service's default one.
  static QUrl host();
  static constexpr const char* kDefaultHost = "https://us.i.posthog.com";

  // The set-up client, or nullptr while analytics is off.
  static AnalyticsClient* client();

  // Tests: routes events to `sink` and reports configured while one is set.
  static void setSinkForTesting(AnalyticsSink* sink);
  // Tests: adjusts the client's set-up (folder, timings) at the next bootstrap().
  static void setConfigForTesting(std::function<void(AnalyticsConfig&)> adjust);
  // Tests: ends the client as a quit does; the next bootstrap() is a new start.
  static void shutdownForTesting();

 private:
  static void releaseDeviceIdentityIfNeeded();
};

}  // namespace dravin
