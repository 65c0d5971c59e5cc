#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <chrono>

#include "platform/analytics/AnalyticsConfig.h"
#include "platform/analytics/AnalyticsQueue.h"

class QNetworkReply;

namespace dravin {

// A client for a PostHog-style capture API. Events are queued in memory and
// on disk, sent in batches to <host>/batch/ over the shared network manager,
// retried with a doubling delay while the service cannot be reached, does
// not answer within the request's limit or answers 5xx (also 408 and 429,
// which ask to try again later), and dropped with a log line on any other
// 4xx. Nothing ever reaches the caller: capture is fire and forget, and
// never waits for the network.
//
// Lives on the GUI thread; capture may be called from any thread.
class AnalyticsClient : public QObject {
  Q_OBJECT

 public:
  // Batches go out through `network`, which outlives the client.
  AnalyticsClient(AnalyticsConfig config, QNetworkAccessManager& network, QObject* parent = nullptr);
  ~AnalyticsClient() override;

  void capture(const QString& event, const QVariantMap& properties = {});
  // Reports from now on under `distinctId`; merges the anonymous identity
  // into it the first time, otherwise only sets the person properties.
  void identify(const QString& distinctId, const QVariantMap& personProperties = {});
  // Back to anonymous, under a new anonymous identifier.
  void reset();
  void setPersonProperties(const QVariantMap& properties);

  QString distinctId() const { return distinctId_; }
  QString anonymousId() const { return anonymousId_; }
  bool isIdentified() const { return identified_; }

  // Sends what is queued now, without waiting out a retry delay.
  void flush();
  int queuedCount() const { return queue_.size(); }

 private:
  enum class Outcome { Delivered, Refused, RetryLater };
  static Outcome outcomeOf(int httpStatus);

  void enqueue(AnalyticsEvent event);
  QVariantMap standardProperties() const;
  QString newAnonymousId() const;
  void loadIdentity();
  void saveIdentity() const;
  void captureLaunch();
  void onApplicationState(Qt::ApplicationState state);
  void send();
  void onSent(const QList<AnalyticsQueue::Entry>& batch);

  AnalyticsConfig config_;
  QNetworkAccessManager& network_;
  QUrl batchUrl_;
  AnalyticsQueue queue_;
  QString anonymousId_;
  QString distinctId_;
  bool identified_ = false;
  QString recordedVersion_;
  bool active_ = false;
  bool backgrounded_ = false;
  QTimer flushTimer_;
  QTimer retryTimer_;
  QTimer requestTimer_;  // the limit of the request in flight
  std::chrono::milliseconds nextRetryDelay_;
  QPointer<QNetworkReply> reply_;
  QString osVersion_;  // read once: it comes from a file
};

}  // namespace dravin
