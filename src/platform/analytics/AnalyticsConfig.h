#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

#include "platform/analytics/AnalyticsEvent.h"

namespace dravin {

// How an AnalyticsClient is set up.
struct AnalyticsConfig {
  QString projectKey;
  QUrl host;          // events go to <host>/batch/
  QString folder;     // the queue, the identity and the record of a crash live here
  QString appVersion; // for the lifecycle events

  // "Application Installed", "Application Updated", "Application Opened"
  // and "Application Backgrounded".
  bool captureLifecycleEvents = false;
  // A fatal signal or an uncaught exception is recorded and reported as
  // "$exception" at the next start.
  bool captureErrors = false;
  // False: only identified persons get a profile (anonymous events carry
  // "$process_person_profile" = false). True: every event's person does.
  bool personProfilesForAll = false;

  // Asked for the anonymous identifier whenever one is needed (first start,
  // after reset); receives the random identifier the client would use.
  std::function<QString(const QString& offered)> anonymousId;
  // Sees every event before it is queued and returns the event to queue.
  std::function<AnalyticsEvent(AnalyticsEvent)> beforeSend;

  int flushAt = 20;         // send once this many events wait
  int maxBatchSize = 50;    // events per request
  int maxQueueSize = 1000;  // beyond this the oldest waiting event is dropped
  std::chrono::milliseconds flushInterval{30'000};
  std::chrono::milliseconds retryDelay{5'000};     // after the first failed send, doubling
  std::chrono::milliseconds maxRetryDelay{300'000};
  // The most one batch's request may take, from sending to the whole
  // answer; one that takes longer is given up and counts as failed.
  std::chrono::milliseconds requestTimeout{60'000};
};

}  // namespace dravin
