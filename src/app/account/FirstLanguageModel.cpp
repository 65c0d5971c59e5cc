/*
 * Decides whether the learner has to choose languages, and stores the choice. shown() either
 * reports the step at once or starts adopt(), which asks the account and reveals the choice when
 * it yields no languages; choose() then writes both languages and requests a sync.
 */
#include "app/account/FirstLanguageModel.h"

#include <QPointer>

#include "core/account/Account.h"
#include "core/account/Analytics.h"
#include "core/language/Language.h"
#include "core/sync/SyncRequester.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

FirstLanguageModel::FirstLanguageModel(Account& account, Defaults& defaults, Analytics& analytics, QObject* parent)
    : QObject(parent),
      account_(account),
      defaults_(defaults),
      analytics_(analytics),
      checked_(defaults.value(DefaultsKeys::languageSwitch)),
      learning_(QStringLiteral("en-US")),
      meaning_(Language::defaultMeaning()) {}

void FirstLanguageModel::reportStep() {
  analytics_.capture(QStringLiteral("onboarding_step_viewed"),
                     {{QStringLiteral("version"), QStringLiteral("mac")}, {QStringLiteral("step"), QStringLiteral("language")}});
}

void FirstLanguageModel::shown() {
  if (checked_) {
    reportStep();
    return;
  }
  // The page can be shown again while the first request is still out; a second one is not started.
  if (asking_) return;
  asking_ = true;
  adopt();
}

QCoro::Task<void> FirstLanguageModel::adopt() {
  QPointer self(this);
  const std::optional<bool> adopted = co_await account_.adoptAccountLanguages();
  if (!self) co_return;
  // Cleared before the early return, so a later shown() can ask again.
  asking_ = false;
  // The account's learning language is here now: the main window moves on.
  if (adopted == true) co_return;
  checked_ = true;
  emit checkedChanged(true);
  reportStep();
}

void FirstLanguageModel::choose() {
  // The learning language goes last because storing it is what moves the main window on; the
  // meaning language is in place by then.
  defaults_.set(DefaultsKeys::definitionLanguage, meaning_);
  defaults_.set(DefaultsKeys::captureLanguage, learning_);
  account_.sync().sync();
}

}  // namespace dravin
