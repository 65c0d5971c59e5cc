/*
 * Turns captured events into entries of a disk-backed queue and posts them in batches, one request
 * at a time. Events from every path meet in enqueue, which stamps and stores them; send posts the
 * head of the queue, and onSent removes that batch or arms the retry timer. A set reply_ marks a
 * request in flight, and a running retryTimer_ holds back the sends triggered by queue size and by
 * the flush timer, but not flush. The identity lives in a file of its own and is loaded before the
 * constructor captures anything.
 */
#include "platform/analytics/AnalyticsClient.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

#include "platform/analytics/CrashReport.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

const QString kIdentityFile = QStringLiteral("identity.json");
const QString kCrashFile = QStringLiteral("crash.txt");
const QString kQueueFolder = QStringLiteral("queue");

QString text(const char* s) { return QString::fromLatin1(s); }

}  // namespace

// config_ is declared before queue_ and nextRetryDelay_ in the class, so it is already built when
// they read it here. Reordering those declarations would make them read an unbuilt member.
AnalyticsClient::AnalyticsClient(AnalyticsConfig config, QNetworkAccessManager& network, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      network_(network),
      queue_(config_.folder + QLatin1Char('/') + kQueueFolder, std::max(1, config_.maxQueueSize)),
      nextRetryDelay_(config_.retryDelay),
      osVersion_(QSysInfo::productVersion()) {
  batchUrl_ = config_.host;
  // Trailing slashes are cut first, so a host path of "", "/" or "/ingest/" gives "/batch/",
  // "/batch/" or "/ingest/batch/".
  QString path = batchUrl_.path();
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  batchUrl_.setPath(path + QStringLiteral("/batch/"));

  // Must precede the captures below: they need distinctId_, and captureLaunch compares
  // recordedVersion_.
  loadIdentity();

  retryTimer_.setSingleShot(true);
  connect(&retryTimer_, &QTimer::timeout, this, &AnalyticsClient::send);
  // Qt's own transfer time-out counts only idle time, and a connection cut
  // at the wrong moment may never be noticed: without a limit of our own a
  // reply that never finishes would hold back this batch and every later
  // one. Given up, it finishes as failed and is retried.
  requestTimer_.setSingleShot(true);
  connect(&requestTimer_, &QTimer::timeout, this, [this] {
    if (reply_) reply_->abort();
  });
  flushTimer_.setInterval(config_.flushInterval);
  // A tick during a retry delay is skipped; otherwise the default 30 s interval would undercut
  // delays that grow to 300 s.
  connect(&flushTimer_, &QTimer::timeout, this, [this] {
    if (!retryTimer_.isActive()) send();
  });
  flushTimer_.start();

  if (config_.captureErrors) {
    const QString crashPath = config_.folder + QLatin1Char('/') + kCrashFile;
    // The old record is taken before the handlers are armed, because they write to the same path
    // and a new crash would truncate it.
    if (const auto report = CrashReport::take(crashPath)) {
      capture(QStringLiteral("$exception"), report->eventProperties());
    }
    CrashReport::install(crashPath);
  }
  if (config_.captureLifecycleEvents) captureLaunch();

  // What an earlier run could not send goes first.
  if (!queue_.isEmpty()) QTimer::singleShot(0, this, &AnalyticsClient::send);
}

AnalyticsClient::~AnalyticsClient() {
  if (config_.captureErrors) CrashReport::uninstall();
  if (reply_) {
    // Its events stay queued on disk for the next start.
    reply_->disconnect(this);
    // abort emits finished; without the disconnect above, onSent would run during destruction and
    // could start the retry timer.
    reply_->abort();
    reply_->deleteLater();
  }
}

void AnalyticsClient::capture(const QString& event, const QVariantMap& properties) {
  // The identity, queue and timers have no lock, so a call from another thread is copied over to
  // the client's own. Its event is stamped when that queued call runs.
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, [this, event, properties] { capture(event, properties); }, Qt::QueuedConnection);
    return;
  }
  QVariantMap all = standardProperties();
  // insert replaces, so a caller's property wins over a standard one of the same name. The profile
  // flag below is added later and wins over both.
  for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) all.insert(it.key(), it.value());
  if (!config_.personProfilesForAll && !identified_) {
    all.insert(QStringLiteral("$process_person_profile"), false);
  }
  enqueue({event, distinctId_, all, {}, {}});
}

void AnalyticsClient::identify(const QString& distinctId, const QVariantMap& personProperties) {
  if (distinctId.isEmpty()) return;
  // Already reporting under this id: no second $identify, at most an update of the person
  // properties.
  if (distinctId == distinctId_ && identified_) {
    if (!personProperties.isEmpty()) setPersonProperties(personProperties);
    return;
  }
  QVariantMap properties = standardProperties();
  properties.insert(QStringLiteral("$anon_distinct_id"), anonymousId_);
  if (!personProperties.isEmpty()) properties.insert(QStringLiteral("$set"), personProperties);
  // Switched before enqueue, so the $identify event itself goes out under the new id and names the
  // anonymous one only in $anon_distinct_id.
  distinctId_ = distinctId;
  identified_ = true;
  saveIdentity();
  enqueue({QStringLiteral("$identify"), distinctId_, properties, {}, {}});
}

// Events already queued keep the old id, as they were serialised when captured. recordedVersion_
// stays, so the next start does not count as an installation.
void AnalyticsClient::reset() {
  anonymousId_ = newAnonymousId();
  distinctId_ = anonymousId_;
  identified_ = false;
  saveIdentity();
}

void AnalyticsClient::setPersonProperties(const QVariantMap& properties) {
  if (properties.isEmpty()) return;
  QVariantMap all = standardProperties();
  all.insert(QStringLiteral("$set"), properties);
  enqueue({QStringLiteral("$set"), distinctId_, all, {}, {}});
}

void AnalyticsClient::flush() {
  // Stopped so that the pending retry does not fire as well. nextRetryDelay_ is kept: if this send
  // fails too, the wait goes on doubling from where it was.
  retryTimer_.stop();
  send();
}

QVariantMap AnalyticsClient::standardProperties() const {
  return {
      {QStringLiteral("$lib"), QStringLiteral("dravin-linux")},
      {QStringLiteral("$lib_version"), config_.appVersion},
      {QStringLiteral("$os"), QStringLiteral("Linux")},
      {QStringLiteral("$os_version"), osVersion_},
  };
}

void AnalyticsClient::enqueue(AnalyticsEvent event) {
  // Time and uuid are set before beforeSend, so the hook sees them. They are then fixed in the
  // queued JSON, and a retry repeats the same uuid.
  event.timestamp = QDateTime::currentDateTimeUtc();
  event.uuid = QUuid::createUuid();
  if (config_.beforeSend) event = config_.beforeSend(std::move(event));
  queue_.append(event.toJson());
  if (queue_.size() >= config_.flushAt && !retryTimer_.isActive()) send();
}

QString AnalyticsClient::newAnonymousId() const {
  const QString offered = QUuid::createUuid().toString(QUuid::WithoutBraces);
  if (!config_.anonymousId) return offered;
  const QString chosen = config_.anonymousId(offered);
  // An empty answer from the hook falls back to the random id, because loadIdentity takes an empty
  // id to mean that none is stored.
  return chosen.isEmpty() ? offered : chosen;
}

void AnalyticsClient::loadIdentity() {
  QFile file(config_.folder + QLatin1Char('/') + kIdentityFile);
  // A missing or unparsable file gives an empty object, whose values read as empty and false, just
  // as on a first start.
  const QJsonObject stored =
      file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
  anonymousId_ = stored.value(QStringLiteral("anonymous_id")).toString();
  distinctId_ = stored.value(QStringLiteral("distinct_id")).toString();
  identified_ = stored.value(QStringLiteral("identified")).toBool();
  recordedVersion_ = stored.value(QStringLiteral("version")).toString();
  if (anonymousId_.isEmpty()) {
    anonymousId_ = newAnonymousId();
    identified_ = false;
  }
  // Unless identified, the distinct id is the anonymous one: a stored "u1" with identified false
  // is replaced by anonymousId_.
  if (distinctId_.isEmpty() || !identified_) distinctId_ = anonymousId_;
  saveIdentity();
}

void AnalyticsClient::saveIdentity() const {
  const QJsonObject identity{
      {QStringLiteral("anonymous_id"), anonymousId_},
      {QStringLiteral("distinct_id"), distinctId_},
      {QStringLiteral("identified"), identified_},
      {QStringLiteral("version"), recordedVersion_},
  };
  makeUserOnlyFolder(config_.folder);
  // QSaveFile replaces the old file only on commit, so a crash midway leaves the previous identity
  // whole.
  QSaveFile file(config_.folder + QLatin1Char('/') + kIdentityFile);
  const bool opened = file.open(QIODevice::WriteOnly);
  if (opened) makeUserOnly(file);
  if (!opened || file.write(QJsonDocument(identity).toJson(QJsonDocument::Compact)) < 0 ||
      !file.commit()) {
    qCWarning(lcAnalytics, "cannot save the analytics identity: %s", qUtf8Printable(file.errorString()));
  }
}

void AnalyticsClient::captureLaunch() {
  const QString version = config_.appVersion;
  // With nothing recorded this is an installation; "1.0" recorded and "1.1" running is an update
  // with previous_version "1.0"; equal versions report only the opening. Any difference counts, a
  // downgrade too.
  if (recordedVersion_.isEmpty()) {
    capture(text("Application Installed"), {{text("version"), version}});
  } else if (recordedVersion_ != version) {
    capture(text("Application Updated"), {{text("version"), version}, {text("previous_version"), recordedVersion_}});
  }
  if (recordedVersion_ != version) {
    recordedVersion_ = version;
    saveIdentity();
  }
  capture(text("Application Opened"), {{text("version"), version}, {text("from_background"), false}});

  // Without a GUI application the cast gives null and state changes are not followed.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    active_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(app, &QGuiApplication::applicationStateChanged, this, &AnalyticsClient::onApplicationState);
  }
}

void AnalyticsClient::onApplicationState(Qt::ApplicationState state) {
  const bool active = state == Qt::ApplicationActive;
  // Inactive, hidden and suspended all count as not active, so moving between them reports
  // nothing.
  if (active == active_) return;
  active_ = active;
  if (!active) {
    // Until this is set, becoming active is part of the launch that captureLaunch has already
    // reported, so it adds no second "Application Opened".
    backgrounded_ = true;
    capture(text("Application Backgrounded"));
  } else if (backgrounded_) {
    capture(text("Application Opened"), {{text("version"), config_.appVersion}, {text("from_background"), true}});
  }
}

// The rows for 408 and 429 must stay ahead of 400-499, which would otherwise have their events
// dropped. A status outside the table, such as 302, is retried.
AnalyticsClient::Outcome AnalyticsClient::outcomeOf(int httpStatus) {
  struct Range {
    int from;
    int to;
    Outcome outcome;
  };
  // First match wins; no status (the network failed) and 5xx fall through.
  static constexpr Range kRanges[] = {
      {200, 299, Outcome::Delivered},
      {408, 408, Outcome::RetryLater},
      {429, 429, Outcome::RetryLater},
      {400, 499, Outcome::Refused},
  };
  for (const Range& range : kRanges) {
    if (httpStatus >= range.from && httpStatus <= range.to) return range.outcome;
  }
  return Outcome::RetryLater;
}

void AnalyticsClient::send() {
  if (reply_ || queue_.isEmpty()) return;
  const QList<AnalyticsQueue::Entry> batch = queue_.head(std::max(1, config_.maxBatchSize));
  QByteArray events;
  for (const auto& entry : batch) {
    if (!events.isEmpty()) events += ',';
    events += entry.json;
  }
  // For two events the body grows from {"api_key":..,"sent_at":..} to
  // {"api_key":..,"sent_at":..,"batch":[e1,e2]}. The comma before "batch" relies on the envelope
  // never being empty.
  const QJsonObject envelope{
      {QStringLiteral("api_key"), config_.projectKey},
      {QStringLiteral("sent_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
  };
  QByteArray body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
  body.chop(1);  // the closing brace: the batch goes in as it was queued
  body += ",\"batch\":[" + events + "]}";

  QNetworkRequest request(batchUrl_);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Dravin/%1 (Linux)").arg(config_.appVersion));
  reply_ = network_.post(request, body);
  // The batch is captured by value because a full queue may drop some of these entries meanwhile;
  // remove skips those.
  connect(reply_, &QNetworkReply::finished, this, [this, batch] { onSent(batch); });
  requestTimer_.start(config_.requestTimeout);
}

void AnalyticsClient::onSent(const QList<AnalyticsQueue::Entry>& batch) {
  requestTimer_.stop();
  QNetworkReply* reply = reply_;
  // Cleared before the outcome is handled, since send does nothing while reply_ is set.
  reply_ = nullptr;
  if (reply == nullptr) return;
  reply->deleteLater();
  const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A 200 whose body is cut off becomes 0 and is retried, while a 404, also an error to Qt, keeps
  // its status and is refused.
  int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
  // A reply cut off, or failing below HTTP, was not delivered whatever status came first.
  if (reply->error() != QNetworkReply::NoError && status < 400) status = 0;
  const int count = static_cast<int>(batch.size());

  switch (outcomeOf(status)) {
    case Outcome::Delivered:
      queue_.remove(batch);
      nextRetryDelay_ = config_.retryDelay;
      if (!queue_.isEmpty()) send();
      return;
    case Outcome::Refused:
      qCWarning(lcAnalytics, "the analytics service refused %d events (HTTP %d); they are dropped", count, status);
      // Removed as if delivered, or the same refused batch would stay at the head and block the
      // rest.
      queue_.remove(batch);
      if (!queue_.isEmpty()) send();
      return;
    case Outcome::RetryLater: {
      const auto delay = nextRetryDelay_;
      // With the defaults the waits are 5, 10, 20, 40, 80, 160 and then 300 s, until a delivery
      // resets them.
      nextRetryDelay_ = std::min(nextRetryDelay_ * 2, config_.maxRetryDelay);
      if (status != 0) {
        qCInfo(lcAnalytics, "%d events not delivered (HTTP %d); retrying in %lld ms", count, status,
               static_cast<long long>(delay.count()));
      } else {
        qCInfo(lcAnalytics, "%d events not delivered (network error %d); retrying in %lld ms", count,
               static_cast<int>(reply->error()), static_cast<long long>(delay.count()));
      }
      retryTimer_.start(delay);
      return;
    }
  }
}

}  // namespace dravin
