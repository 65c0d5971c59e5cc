#pragma once

#include <QString>
#include <QVariantMap>

namespace dravin {

// Receives the events that Analytics lets through. The real client sends
// them to the analytics host; tests install a recording sink.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void capture(const QString& event, const QVariantMap& properties) = 0;
};

// Product analytics: a process-wide switch and fire-and-forget events.
// Every sender checks isConfigured() first; capture never fails for the caller.
class Analytics {
 public:
  // False until the client has been set up with a project key.
  static bool isConfigured();
  // Sends one event when configured; does nothing otherwise.
  static void capture(const QString& event, const QVariantMap& properties = {});

  // Tests: routes events to `sink` and reports configured while one is set.
  static void setSinkForTesting(AnalyticsSink* sink);
};

}  // namespace dravin
