/*
 * Checks which keys and addresses BackendSettings accepts. Tables of inputs go through the key
 * classifier and the factory, which must agree that only a public key with an https address yields
 * settings. The last test reads both values from environment variables, which belong to the whole
 * process, so it unsets them as it goes.
 */
#include "core/backend/BackendSettings.h"
#include "platform/config/AppConfig.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace dravin {
namespace {

// A token with this payload (the signature does not matter to the check).
QString token(const QJsonObject& payload) {
  // Token parts use the URL alphabet of base64 without trailing "=", so standard encoding would
  // not give a well-formed token.
  const auto part = [](const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  };
  return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.' +
                             part(QJsonDocument(payload).toJson(QJsonDocument::Compact)) + ".c2lnbmF0dXJl");
}

TEST(BackendSettings, OnlyAPublicKeyIsTaken) {
  using Form = BackendSettings::KeyForm;
  // A secret key is told apart from a malformed one, and an unfilled placeholder or white space
  // counts as no key at all.
  const struct {
    const char* name;
    QString key;
    Form form;
  } cases[] = {
      {"a public token", token({{"role", "anon"}, {"iss", "supabase"}}), Form::Public},
      {"a public token with spaces around it", QStringLiteral("  ") + token({{"role", "anon"}}) + QStringLiteral("\n"), Form::Public},
      {"a publishable key", QStringLiteral("sb_publishable_abc123"), Form::Public},
      {"a service-role token", token({{"role", "service_role"}, {"iss", "supabase"}}), Form::Secret},
      {"a secret key", QStringLiteral("sb_secret_abc123"), Form::Secret},
      {"a build setting never filled in", QStringLiteral("$(DRAVIN_BACKEND_KEY)"), Form::Absent},
      {"empty", QString(), Form::Absent},
      {"white space", QStringLiteral(" \t\n"), Form::Absent},
      {"a token that does not decode", QStringLiteral("eyJhbGciOi.bm90IGpzb24.c2ln"), Form::WrongForm},
      {"a token of two parts", QStringLiteral("eyJhbGciOi.eyJyb2xlIjoiYW5vbiJ9"), Form::WrongForm},
      {"anything else", QStringLiteral("my-password"), Form::WrongForm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BackendSettings::keyForm(c.key), c.form);
    // The address is good in every case, so the key alone decides: Secret, Absent and WrongForm
    // all give no settings.
    EXPECT_EQ(BackendSettings::from(QStringLiteral("https://backend.example"), c.key).has_value(), c.form == Form::Public);
  }
}

TEST(BackendSettings, OnlyAnHttpsAddressIsTaken) {
  // Surrounding spaces are tolerated, but the scheme must be https in lower case and a host must
  // follow it.
  const struct {
    const char* url;
    bool taken;
  } cases[] = {
      {"https://abc.backend.example", true},
      {"  https://abc.backend.example/  ", true},
      {"http://abc.backend.example", false},
      {"HTTPS://abc.backend.example", false},
      {"https://", false},
      {"$(DRAVIN_BACKEND_URL)", false},
      {"", false},
  };
  // A key of an accepted form, so that only the address can cause a refusal.
  const QString key = QStringLiteral("sb_publishable_abc");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(BackendSettings::from(QString::fromLatin1(c.url), key).has_value(), c.taken);
  }
}

TEST(BackendSettings, TheConfigurationNeedsBothTheAddressAndThePublicKey) {
  const QString key = token({{"role", "anon"}});
  qputenv(AppConfig::kBackendURL, "https://abc.backend.example");
  // A variable that is set but empty counts as missing.
  qputenv(AppConfig::kBackendKey, "");
  EXPECT_FALSE(BackendSettings::fromConfiguration());
  qputenv(AppConfig::kBackendKey, key.toUtf8());
  const auto settings = BackendSettings::fromConfiguration();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->url, QUrl(QStringLiteral("https://abc.backend.example")));
  EXPECT_EQ(settings->key, key);
  qunsetenv(AppConfig::kBackendURL);
  // The key is still set at this point, so this covers the missing address on its own.
  EXPECT_FALSE(BackendSettings::fromConfiguration());
  qunsetenv(AppConfig::kBackendKey);
}

}  // namespace
}  // namespace dravin
