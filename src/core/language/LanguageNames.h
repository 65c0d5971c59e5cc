#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace dravin {

// Names of languages as a locale writes them (ICU's locale data). Nothing
// when the locale has no name for the code, rather than the code echoed back.
class LanguageNames {
 public:
  // The name of a whole identifier with its script and region ("zh-Hant" in
  // English: "Chinese (Traditional)"); nothing when any part has no name.
  static std::optional<QString> ofIdentifier(const QString& code, const QLocale& in = QLocale());
  // The name of a bare language code ("de" in English: "German").
  static std::optional<QString> ofLanguage(const QString& code, const QLocale& in = QLocale());
  // The locale for names in English.
  static QLocale english() { return QLocale(QLocale::English, QLocale::UnitedStates); }
};

}  // namespace dravin
