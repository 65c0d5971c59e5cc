#pragma once

#include <QString>

namespace dravin {

// The application's configuration: values set at build time (CMake cache
// variables), each overridable by an environment variable of the same name.
// An empty value means the setting is absent.
class AppConfig {
 public:
  static constexpr const char* kAPIBaseURL = "DravinAPIBaseURL";
  static constexpr const char* kAPIFallbackURL = "DravinAPIFallbackURL";
  static constexpr const char* kBackendURL = "DravinBackendURL";
  static constexpr const char* kBackendKey = "DravinBackendKey";
  static constexpr const char* kAnalyticsKey = "DravinAnalyticsKey";
  static constexpr const char* kAnalyticsHost = "DravinAnalyticsHost";
  static constexpr const char* kReleasesURL = "DravinReleasesURL";
  static constexpr const char* kPrivacyURL = "DravinPrivacyURL";

  // The value of a key: the environment's when set (even to empty), else the build's.
  static QString value(const char* key);
  // The value baked into the build, ignoring the environment.
  static QString buildValue(const char* key);

  static QString apiBaseURL() { return value(kAPIBaseURL); }
  static QString apiFallbackURL() { return value(kAPIFallbackURL); }
  static QString backendURL() { return value(kBackendURL); }
  static QString backendKey() { return value(kBackendKey); }
  static QString analyticsKey() { return value(kAnalyticsKey); }
  static QString analyticsHost() { return value(kAnalyticsHost); }
  static QString releasesURL() { return value(kReleasesURL); }
  static QString privacyURL() { return value(kPrivacyURL); }

  static QString version();
  // The build number; empty when the build was not numbered.
  static QString build();
};

}  // namespace dravin
