#include "core/account/Account.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include "core/account/AccountToken.h"
#include "core/account/Analytics.h"
#include "core/backend/BackendClient.h"
#include "core/sync/AccountSettings.h"
#include "core/sync/SyncRequester.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"

namespace dravin {

Account::Account(Parts parts, std::unique_ptr<BackendClient> client)
    : defaults_(parts.defaults), sync_(parts.sync), settings_(parts.settings) {
  // Analytics first: the authentication service hands it a kept session's
  // account as it is made.
  parts.analytics.bootstrap();
  auth_ = std::make_unique<AuthService>(AuthService::Parts{parts.defaults, parts.analytics, parts.token, parts.browser},
                                        std::move(client));
  // Leaving comes first, then whatever the sync installed before (its push).
  // The action is read when the hook runs, so it may be set later.
  AuthService::PrepareForSignOut previous = auth_->prepareForSignOut();
  auth_->setPrepareForSignOut([this, previous]() -> QCoro::Task<void> {
    leave();
    if (previous) co_await previous();
  });
  connect(auth_.get(), &AuthService::userIDChanged, this, &Account::gatesChanged);
  connect(&defaults_, &Defaults::changed, this, [this](const QString& key) {
    if (key == DefaultsKeys::captureLanguage.name || key == DefaultsKeys::signInSwitch.name ||
        key == DefaultsKeys::languageSwitch.name) {
      emit gatesChanged();
    }
  });
}

Account::~Account() = default;

bool Account::needsSignIn() const {
  if (defaults_.value(DefaultsKeys::signInSwitch)) return true;
  if (auth_->client() == nullptr) return false;
  return !auth_->isSignedIn();
}

bool Account::needsLanguage() const {
  if (defaults_.value(DefaultsKeys::languageSwitch)) return true;
  // Without a backend nobody signs in, and the first start asks all the same:
  // the defaults alone give useless cards (English both ways).
  if (auth_->client() != nullptr && !auth_->isSignedIn()) return false;
  // An empty language is none.
  return defaults_.value(DefaultsKeys::captureLanguage).value_or(QString()).isEmpty();
}

void Account::leave() const {
  if (willLeaveAccount_) willLeaveAccount_();
}

QCoro::Task<std::optional<bool>> Account::adoptAccountLanguages() {
  QPointer self(this);
  BackendClient* client = auth_->client();
  if (client == nullptr || !auth_->userID()) co_return std::nullopt;
  TableQuery query(QStringLiteral("account_settings"));
  query.where(Filter::eq(QStringLiteral("user_id"), AccountToken::canonicalText(*auth_->userID())))
      .where(Filter::in(QStringLiteral("key"), {QString::fromLatin1(AccountSettings::kLearningLanguage),
                                                QString::fromLatin1(AccountSettings::kMeaningLanguage)}));
  const BackendResult<QJsonArray> rows = co_await client->select(std::move(query));
  if (!self) co_return std::nullopt;
  if (!rows) {
    qCCritical(lcApp, "account languages: %s", qUtf8Printable(rows.error().description()));
    co_return std::nullopt;
  }
  QList<AccountSettings::Row> settings;
  bool holdsLearning = false;
  for (const QJsonValue& value : rows.value()) {
    const QJsonObject row = value.toObject();
    if (row.value(QLatin1String("key")).toString() == QLatin1String(AccountSettings::kLearningLanguage)) {
      holdsLearning = true;
    }
    if (const auto converted = AccountSettings::fromPayload(row)) settings.append(*converted);
  }
  settings_.merge(settings, true);
  // A learning language the account holds but this computer cannot keep (an
  // empty one) would leave the page waiting for ever: it counts only when it
  // is here now.
  co_return holdsLearning && !defaults_.value(DefaultsKeys::captureLanguage).value_or(QString()).isEmpty();
}

}  // namespace dravin
