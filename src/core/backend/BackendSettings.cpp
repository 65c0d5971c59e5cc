/*
 * Decides whether the configured address and key can be used, and gives settings only when both
 * can. Each value is first trimmed and tested for being set at all, then checked for its form; a
 * rejected pair is explained in the log without printing the key.
 */
#include "core/backend/BackendSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/config/AppConfig.h"
#include "platform/logging/Log.h"

namespace dravin {

// A value that still begins with "$(", as a variable nobody filled in does, counts as not set.
std::optional<QString> BackendSettings::configured(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("$("))) return std::nullopt;
  return trimmed;
}

// Plain http is refused, and strict parsing rejects a malformed address instead of mending it.
std::optional<QUrl> BackendSettings::checkedURL(const QString& value) {
  const auto text = configured(value);
  if (!text || !text->startsWith(QLatin1String("https://"))) return std::nullopt;
  const QUrl url(*text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  return url;
}

// Sorts a key by its prefix, or else reads it as a JSON Web Token: three parts, the middle one a
// JSON object whose role tells a secret key from a public one. The signature is not verified.
BackendSettings::KeyForm BackendSettings::keyForm(const QString& value) {
  const auto key = configured(value);
  if (!key) return KeyForm::Absent;
  if (key->startsWith(QLatin1String(kSecretPrefix))) return KeyForm::Secret;
  if (key->startsWith(QLatin1String(kPublishablePrefix))) return KeyForm::Public;
  // Base64 of a JSON object that opens with {" begins with "ey".
  if (!key->startsWith(QLatin1String("ey"))) return KeyForm::WrongForm;
  const QStringList parts = key->split(QLatin1Char('.'));
  if (parts.size() != 3) return KeyForm::WrongForm;
  const QByteArray payload = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return KeyForm::WrongForm;
  if (document.object().value(QLatin1String("role")).toString() == QLatin1String("service_role")) {
    return KeyForm::Secret;
  }
  return KeyForm::Public;
}

std::optional<BackendSettings> BackendSettings::from(const QString& url, const QString& key) {
  const auto address = checkedURL(url);
  const KeyForm form = keyForm(key);
  // The key can be dereferenced here, because the Public form implies that it is set.
  if (address && form == KeyForm::Public) return BackendSettings{*address, *configured(key)};
  // Judged whatever the address is, so that a secret key is reported even without one.
  if (form == KeyForm::Secret) {
    qCCritical(lcAuth, "the backend key is a secret key, which must never ship with the application; sign-in is off");
  } else if (form == KeyForm::WrongForm) {
    qCCritical(lcAuth, "the backend key has the wrong form; sign-in is off");
  } else {
    qCInfo(lcAuth, "the backend is not configured; Dravin works without sign-in");
  }
  return std::nullopt;
}

std::optional<BackendSettings> BackendSettings::fromConfiguration() {
  return from(AppConfig::backendURL(), AppConfig::backendKey());
}

}  // namespace dravin
