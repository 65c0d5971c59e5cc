#include "core/account/Analytics.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>

#include <atomic>

#include "core/account/AccountToken.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/config/AppConfig.h"
#include "platform/defaults/Defaults.h"

namespace dravin {

namespace {

const QString kProjectKeyPrefix = QStringLiteral("phc_");
const QString kPersonTestFlag = QStringLiteral("$internal_or_test_user");

std::atomic<AnalyticsSink*> gSink{nullptr};
// Written once by bootstrap() on the GUI thread before any event can be
// sent; read from anywhere.
std::atomic<bool> gConfigured{false};
QPointer<AnalyticsClient> gClient;
std::function<void(AnalyticsConfig&)> gAdjustForTesting;

QString appVersion() {
  const QString version = AppConfig::version();
  return version.isEmpty() ? QStringLiteral("unknown") : version;
}

QString clientFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Dravin/Analytics");
}

QVariantMap notATestUser() { return {{kPersonTestFlag, false}}; }

}  // namespace

bool Analytics::isConfigured() { return gSink.load() != nullptr || gConfigured.load(); }

void Analytics::capture(const QString& event, const QVariantMap& properties) {
  if (AnalyticsSink* sink = gSink.load()) {
    sink->capture(event, properties);
    return;
  }
  if (gConfigured.load() && gClient) gClient->capture(event, properties);
}

std::optional<QString> Analytics::projectKey() {
  const QString key = AppConfig::analyticsKey();
  if (!key.startsWith(kProjectKeyPrefix)) return std::nullopt;
  return key;
}

QUrl Analytics::host() {
  const QString value = AppConfig::analyticsHost();
  const QUrl url(value, QUrl::StrictMode);
  if (value.startsWith(QLatin1String("https://")) && url.isValid() && !url.host().isEmpty()) return url;
  return QUrl(QString::fromLatin1(kDefaultHost));
}

AnalyticsClient* Analytics::client() { return gConfigured.load() ? gClient.data() : nullptr; }

bool Analytics::bootstrap() {
  if (gConfigured.load()) return true;
  const auto key = projectKey();
  if (!key) return false;

  const QString version = appVersion();
  AnalyticsConfig config;
  config.projectKey = *key;
  config.host = host();
  config.folder = clientFolder();
  config.appVersion = version;
  config.captureLifecycleEvents = true;
  config.captureErrors = true;
  config.personProfilesForAll = true;
  config.anonymousId = [](const QString& offered) {
    const auto token = AccountToken::current();
    return token ? AccountToken::canonicalText(*token) : offered;
  };
  config.beforeSend = [version](AnalyticsEvent event) {
    event.properties.insert(QStringLiteral("app_environment"), QStringLiteral("release"));
    event.properties.insert(QStringLiteral("app_version"), version);
    return event;
  };
  if (gAdjustForTesting) gAdjustForTesting(config);

  gClient = new AnalyticsClient(std::move(config), QCoreApplication::instance());
  gConfigured = true;
  releaseDeviceIdentityIfNeeded();
  gClient->setPersonProperties(notATestUser());
  return true;
}

void Analytics::releaseDeviceIdentityIfNeeded() {
  Defaults& defaults = Defaults::shared();
  if (defaults.integer(QString::fromLatin1(kIdentityVersionKey)).value_or(0) > 0) return;
  // Marked first, so the release runs once per installation whatever follows.
  defaults.setInteger(QString::fromLatin1(kIdentityVersionKey), 1);
  const auto token = AccountToken::current();
  if (!token) return;
  if (gClient->distinctId() == AccountToken::canonicalText(*token)) gClient->reset();
}

void Analytics::syncIdentity(const std::optional<QUuid>& accountID) {
  AnalyticsClient* analytics = client();
  if (analytics == nullptr) return;
  if (!accountID) {
    analytics->reset();
    analytics->setPersonProperties(notATestUser());
    return;
  }
  analytics->identify(AccountToken::canonicalText(*accountID), notATestUser());
}

void Analytics::setSinkForTesting(AnalyticsSink* sink) { gSink = sink; }

void Analytics::setConfigForTesting(std::function<void(AnalyticsConfig&)> adjust) {
  gAdjustForTesting = std::move(adjust);
}

void Analytics::shutdownForTesting() {
  gConfigured = false;
  delete gClient.data();
  gClient = nullptr;
}

}  // namespace dravin
