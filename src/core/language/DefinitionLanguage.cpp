/*
 * Resolves language codes and device locales to entries of one fixed table of meaning languages.
 * Every lookup runs the same case-sensitive scan and differs in what follows a miss: the fallback
 * code, the base code, or, for a device, its script form and then its bare language.
 */
#include "core/language/DefinitionLanguage.h"

#include <string_view>

#include "core/language/LearnerLanguage.h"

namespace dravin {

namespace {

constexpr std::string_view kCodes[] = {
    "ko", "en", "ja", "zh-Hans", "zh-Hant", "es", "fr", "de", "it", "pt", "ru", "vi", "id", "th", "hi", "ar", "tr",
};

const QString kFallback = QStringLiteral("ko");

std::optional<DefinitionLanguage> exactly(const QString& code) {
  for (const DefinitionLanguage& l : DefinitionLanguage::supported()) {
    if (l.code() == code) return l;
  }
  return std::nullopt;
}

}  // namespace

const QList<DefinitionLanguage>& DefinitionLanguage::supported() {
  // Built on the first call and shared from then on, so the returned reference stays valid between
  // calls.
  static const QList<DefinitionLanguage> languages = [] {
    QList<DefinitionLanguage> out;
    for (std::string_view code : kCodes) out << DefinitionLanguage(QString::fromLatin1(code.data(), qsizetype(code.size())));
    return out;
  }();
  return languages;
}

DefinitionLanguage DefinitionLanguage::named(const QString& code) {
  return exactly(code).value_or(DefinitionLanguage(kFallback));
}

std::optional<DefinitionLanguage> DefinitionLanguage::matching(const QString& code) {
  if (auto found = exactly(code)) return found;
  return exactly(LearnerLanguage::baseCode(code));
}

DefinitionLanguage DefinitionLanguage::deviceDefault(const QLocale& device) {
  if (device.language() == QLocale::C) return DefinitionLanguage(kFallback);
  const QString language = QLocale::languageToCode(device.language());
  if (device.script() != QLocale::AnyScript && !language.isEmpty()) {
    // A Taiwan locale gives "zh" and "Hant", and "zh-Hant" is in the table; a German one gives
    // "de-Latn", which is not, so the bare "de" is tried next.
    if (auto found = exactly(language + QLatin1Char('-') + QLocale::scriptToCode(device.script()))) return *found;
  }
  return exactly(language).value_or(DefinitionLanguage(kFallback));
}

}  // namespace dravin
