/*
 * Sets up the analytics client from the configuration and passes events and identity changes on to
 * it. Until bootstrap() succeeds there is no client, so events are dropped and identity changes
 * ignored, unless a sink is given, which then takes the events. The installation token serves as
 * the anonymous identity, and an account's identifier replaces it through syncIdentity(). The
 * atomic configured_ guards client_: other code looks at the pointer only after reading true.
 */
#include "core/account/Analytics.h"

#include <QStandardPaths>

#include "core/account/AccountToken.h"
#include "platform/analytics/AnalyticsClient.h"
#include "platform/config/AppConfig.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

namespace {

const QString kProjectKeyPrefix = QStringLiteral("phc_");
const QString kPersonTestFlag = QStringLiteral("$internal_or_test_user");

QString appVersion() {
  const QString version = AppConfig::version();
  return version.isEmpty() ? QStringLiteral("unknown") : version;
}

QVariantMap notATestUser() { return {{kPersonTestFlag, false}}; }

}  // namespace

Analytics::Analytics(Defaults& defaults, AccountToken& token, QNetworkAccessManager& network, Options options)
    : defaults_(defaults), token_(token), network_(network), options_(std::move(options)) {}

Analytics::Analytics(Defaults& defaults, AccountToken& token, QNetworkAccessManager& network)
    : Analytics(defaults, token, network, Options{}) {}

Analytics::~Analytics() = default;

QString Analytics::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Dravin/Analytics");
}

bool Analytics::isConfigured() const { return options_.sink != nullptr || configured_.load(); }

void Analytics::capture(const QString& event, const QVariantMap& properties) {
  // A sink comes before the client, even when bootstrap() has set one up.
  if (options_.sink != nullptr) {
    options_.sink->capture(event, properties);
    return;
  }
  if (configured_.load()) client_->capture(event, properties);
}

std::optional<QString> Analytics::projectKey() {
  const QString key = AppConfig::analyticsKey();
  if (!key.startsWith(kProjectKeyPrefix)) return std::nullopt;
  return key;
}

QUrl Analytics::host() {
  const QString value = AppConfig::analyticsHost();
  const QUrl url(value, QUrl::StrictMode);
  // The prefix test is case-sensitive. An http address, a malformed one or one without a host
  // falls back to the default.
  if (value.startsWith(QLatin1String("https://")) && url.isValid() && !url.host().isEmpty()) return url;
  return QUrl(QString::fromLatin1(kDefaultHost));
}

AnalyticsClient* Analytics::client() { return configured_.load() ? client_.get() : nullptr; }

bool Analytics::bootstrap() {
  if (configured_.load()) return true;
  const auto key = projectKey();
  if (!key) return false;

  const QString version = appVersion();
  AnalyticsConfig config;
  config.projectKey = *key;
  config.host = host();
  config.folder = options_.folder;
  config.appVersion = version;
  config.captureLifecycleEvents = true;
  config.captureErrors = true;
  config.personProfilesForAll = true;
  // Without a readable token, the identifier the client offers is used instead.
  config.anonymousId = [this](const QString& offered) {
    const auto token = token_.current();
    return token ? AccountToken::canonicalText(*token) : offered;
  };
  // Holds its own copy of the version, so stamping an event touches no state of this object.
  config.beforeSend = [version](AnalyticsEvent event) {
    event.properties.insert(QStringLiteral("app_environment"), QStringLiteral("release"));
    event.properties.insert(QStringLiteral("app_version"), version);
    return event;
  };
  // Runs after every setting above, so it can override each of them.
  if (options_.adjust) options_.adjust(config);

  client_ = std::make_unique<AnalyticsClient>(std::move(config), network_);
  // Set only once client_ exists: capture() may run on another thread and uses the pointer as soon
  // as it reads true.
  configured_ = true;
  releaseDeviceIdentityIfNeeded();
  client_->setPersonProperties(notATestUser());
  return true;
}

void Analytics::releaseDeviceIdentityIfNeeded() {
  Defaults& defaults = defaults_;
  if (defaults.value(DefaultsKeys::analyticsIdentityVersion) > 0) return;
  // Marked first, so the release runs once per installation whatever follows.
  defaults.set(DefaultsKeys::analyticsIdentityVersion, 1);
  const auto token = token_.current();
  if (!token) return;
  // Resets only an identity that equals the installation token; an account's identifier is left
  // alone.
  if (client_->distinctId() == AccountToken::canonicalText(*token)) client_->reset();
}

void Analytics::syncIdentity(const std::optional<QUuid>& accountID) {
  AnalyticsClient* analytics = client();
  if (analytics == nullptr) return;
  // reset() comes before the property is set, so that the property goes to the new anonymous
  // identity and not to the account just left.
  if (!accountID) {
    analytics->reset();
    analytics->setPersonProperties(notATestUser());
    return;
  }
  analytics->identify(AccountToken::canonicalText(*accountID), notATestUser());
}

}  // namespace dravin
