/*
 * Joins items with ICU's list formatter for the given locale, passing UTF-16 text between Qt and
 * ICU without re-encoding it, and falls back to a plain comma join when ICU reports a failure.
 */
#include "core/text/ListText.h"

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace dravin {

QString listText(const QStringList& items, const QLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale icuLocale(locale.name().toLatin1().constData());
  std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(icuLocale, status));
  // Only errors count as failure; a warning, such as ICU falling back to its default locale data,
  // still formats.
  if (U_FAILURE(status) || !formatter) return items.join(QStringLiteral(", "));
  std::vector<icu::UnicodeString> parts;
  parts.reserve(size_t(items.size()));
  for (const QString& item : items) parts.emplace_back(reinterpret_cast<const char16_t*>(item.utf16()), int32_t(item.size()));
  icu::UnicodeString joined;
  formatter->format(parts.data(), int32_t(parts.size()), joined, status);
  if (U_FAILURE(status)) return items.join(QStringLiteral(", "));
  // The result is copied, since the buffer belongs to `joined` and ends with it.
  return QString(reinterpret_cast<const QChar*>(joined.getBuffer()), joined.length());
}

}  // namespace dravin
