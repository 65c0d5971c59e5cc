#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace dravin {

// Where the hosted backend is and the public key every call carries, from
// the configuration. Only a public key may ship with the application: a
// secret or service-role key opens every account's rows to whoever reads it
// out of the program, so it switches sign-in off instead.
struct BackendSettings {
  QUrl url;
  QString key;

  enum class KeyForm {
    Public,       // a publishable key, or a token whose role is not the service's
    Absent,       // empty, or a build setting never filled in ("$(…)")
    Secret,       // a secret key ("sb_secret_…") or a token of the role "service_role"
    WrongForm,    // anything else
  };

  static constexpr const char* kPublishablePrefix = "sb_publishable_";
  static constexpr const char* kSecretPrefix = "sb_secret_";

  // A configured value: trimmed; empty or "$(…)" is absent.
  static std::optional<QString> configured(const QString& value);
  // An https address that parses, with a host; anything else is absent.
  static std::optional<QUrl> checkedURL(const QString& value);
  // The key's form. A token ("ey…") must be three base64url parts whose
  // middle one is a JSON object; its "role" decides.
  static KeyForm keyForm(const QString& value);

  // The settings when both are usable; logs why not otherwise (never the key).
  static std::optional<BackendSettings> from(const QString& url, const QString& key);
  // From the configuration's "DravinBackendURL" and "DravinBackendKey".
  static std::optional<BackendSettings> fromConfiguration();
};

}  // namespace dravin
