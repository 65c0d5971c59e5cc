/*
 * Checks that an environment variable, trimmed of outer spaces, wins over the value built in, and
 * that an empty one still counts as set.
 */
#include "platform/config/AppConfig.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

TEST(AppConfig, EnvironmentOverridesTheBuildValue) {
  // Clears a value inherited from the shell, which would hide the build value.
  qunsetenv(AppConfig::kAPIBaseURL);
  EXPECT_EQ(AppConfig::apiBaseURL(), AppConfig::buildValue(AppConfig::kAPIBaseURL));

  qputenv(AppConfig::kAPIBaseURL, " http://127.0.0.1:9/ ");
  EXPECT_EQ(AppConfig::apiBaseURL(), QStringLiteral("http://127.0.0.1:9/"));

  qputenv(AppConfig::kAPIBaseURL, "");  // set but empty: the setting is absent
  EXPECT_TRUE(AppConfig::apiBaseURL().isEmpty());
  qunsetenv(AppConfig::kAPIBaseURL);
}

TEST(AppConfig, UnknownKeyHasNoBuildValue) { EXPECT_TRUE(AppConfig::buildValue("NoSuchKey").isEmpty()); }

}  // namespace
}  // namespace dravin
