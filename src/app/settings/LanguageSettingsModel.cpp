/*
 * Stands between the language pickers and the stored defaults. Reads go to the defaults each time,
 * so there is no second copy to keep in step, and a change notice from the defaults is passed on
 * as languagesChanged(). The one piece of state held here is the language just switched to, which
 * stands for the open alert: choosing a learning language sets it, dismissing clears it, and both
 * announce it.
 */
#include "app/settings/LanguageSettingsModel.h"

#include "core/account/AccountTexts.h"
#include "core/account/Analytics.h"
#include "core/language/Language.h"
#include "platform/defaults/DefaultsKeys.h"

namespace dravin {

LanguageSettingsModel::LanguageSettingsModel(Defaults& defaults, Analytics& analytics, QObject* parent)
    : QObject(parent), defaults_(defaults), analytics_(analytics) {
  connect(&defaults_, &Defaults::changed, this, [this](const QString& key) {
    if (key == DefaultsKeys::captureLanguage.name || key == DefaultsKeys::definitionLanguage.name) {
      emit languagesChanged();
    }
  });
}

QString LanguageSettingsModel::learning() const {
  return defaults_.value(DefaultsKeys::captureLanguage).value_or(QStringLiteral("en-US"));
}

QString LanguageSettingsModel::meaning() const {
  return defaults_.value(DefaultsKeys::definitionLanguage).value_or(Language::defaultMeaning());
}

void LanguageSettingsModel::chooseLearning(const QString& code) {
  // Compares with the language in effect, so picking the fallback "en-US" while nothing is stored
  // writes nothing, reports nothing and opens no alert.
  if (code == learning()) return;
  // Must be read before the new code is stored, because learning() reads the defaults and would
  // then give the new language for both ends of the event.
  const QString from = AccountTexts::languageEventCode(learning());
  const QString to = AccountTexts::languageEventCode(code);
  defaults_.set(DefaultsKeys::captureLanguage, code);
  switchedTo_ = CaptureLanguage::named(code);
  emit switchedToChanged();
  analytics_.capture(QStringLiteral("learning_language_changed"),
                     {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}, {QStringLiteral("surface"), QStringLiteral("mac")}});
}

void LanguageSettingsModel::chooseMeaning(const QString& code) {
  // Unlike the learning language, picking the one already shown is still stored if it was only the
  // fallback. From then on the choice no longer follows Language::defaultMeaning().
  if (code == meaning() && defaults_.contains(DefaultsKeys::definitionLanguage)) return;
  defaults_.set(DefaultsKeys::definitionLanguage, code);
}

QString LanguageSettingsModel::alertTitle() const {
  return switchedTo_ ? QStringLiteral("Now learning ") + switchedTo_->shortName() : QString();
}

QString LanguageSettingsModel::alertMessage() const {
  if (!switchedTo_) return {};
  return QStringLiteral("Practice and new readings now come in ") + switchedTo_->shortName() +
         QStringLiteral(". Your level is measured separately for each language, and what you saved in other languages "
                        "stays in your library.");
}

void LanguageSettingsModel::dismissAlert() {
  // Makes a second call harmless. Closing the alert's box calls this again, and without the return
  // the two would signal each other once more.
  if (!switchedTo_) return;
  switchedTo_.reset();
  emit switchedToChanged();
}

}  // namespace dravin
