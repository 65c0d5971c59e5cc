/*
 * Looks settings up by name, first in the process environment and then in a table compiled in from
 * BuildConfig.h. Both routes trim surrounding whitespace.
 */
#include "platform/config/AppConfig.h"

#include <cstring>

#include "BuildConfig.h"

namespace dravin {

namespace {

struct BuildEntry {
  const char* key;
  const char* value;
};

// Pairs each key with its build-time text; a key without a row here can only come from the
// environment.
constexpr BuildEntry kBuildValues[] = {
    {AppConfig::kAPIBaseURL, DRAVIN_BUILD_API_BASE_URL},
    {AppConfig::kAPIFallbackURL, DRAVIN_BUILD_API_FALLBACK_URL},
    {AppConfig::kBackendURL, DRAVIN_BUILD_BACKEND_URL},
    {AppConfig::kBackendKey, DRAVIN_BUILD_BACKEND_KEY},
    {AppConfig::kAnalyticsKey, DRAVIN_BUILD_ANALYTICS_KEY},
    {AppConfig::kAnalyticsHost, DRAVIN_BUILD_ANALYTICS_HOST},
    {AppConfig::kReleasesURL, DRAVIN_BUILD_RELEASES_URL},
    {AppConfig::kPrivacyURL, DRAVIN_BUILD_PRIVACY_URL},
};

}  // namespace

// Compares names by content, not by pointer. An unknown key gives a null string, which reads as
// empty like an absent setting.
QString AppConfig::buildValue(const char* key) {
  for (const auto& entry : kBuildValues) {
    if (std::strcmp(entry.key, key) == 0) {
      return QString::fromUtf8(entry.value).trimmed();
    }
  }
  return {};
}

QString AppConfig::value(const char* key) {
  if (qEnvironmentVariableIsSet(key)) {
    return qEnvironmentVariable(key).trimmed();
  }
  return buildValue(key);
}

QString AppConfig::version() { return QStringLiteral(DRAVIN_VERSION); }
QString AppConfig::build() { return QStringLiteral(DRAVIN_BUILD); }

}  // namespace dravin
