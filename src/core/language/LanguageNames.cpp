/*
 * Finds the display name of a language in ICU's locale data. Both lookups build a names object for
 * the display locale, ask it for a name and pass the result through one conversion that turns a
 * missing name into nothing.
 */
#include "core/language/LanguageNames.h"

#include <unicode/locdspnm.h>
#include <unicode/locid.h>
#include <unicode/udisplaycontext.h>
#include <unicode/unistr.h>

#include <memory>

namespace dravin {

namespace {

std::unique_ptr<icu::LocaleDisplayNames> namesIn(const QLocale& locale) {
  // Without the no-substitute setting ICU would answer an unknown code with the code itself, and
  // callers could not tell that from a name.
  UDisplayContext contexts[] = {UDISPCTX_STANDARD_NAMES, UDISPCTX_NO_SUBSTITUTE};
  const icu::Locale icuLocale(locale.name().toLatin1().constData());
  return std::unique_ptr<icu::LocaleDisplayNames>(icu::LocaleDisplayNames::createInstance(icuLocale, contexts, 2));
}

std::optional<QString> toQString(const icu::UnicodeString& s) {
  if (s.isBogus() || s.isEmpty()) return std::nullopt;
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

}  // namespace

std::optional<QString> LanguageNames::ofIdentifier(const QString& code, const QLocale& in) {
  if (code.isEmpty()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(code.toStdString(), status);
  // A well-formed tag can still carry no language: "und" parses to an empty one and stops here.
  if (U_FAILURE(status) || locale.isBogus() || locale.getLanguage()[0] == '\0') return std::nullopt;
  auto names = namesIn(in);
  if (!names) return std::nullopt;
  icu::UnicodeString result;
  names->localeDisplayName(locale, result);
  return toQString(result);
}

std::optional<QString> LanguageNames::ofLanguage(const QString& code, const QLocale& in) {
  if (code.isEmpty()) return std::nullopt;
  auto names = namesIn(in);
  if (!names) return std::nullopt;
  icu::UnicodeString result;
  names->languageDisplayName(code.toLatin1().constData(), result);
  return toQString(result);
}

}  // namespace dravin
