#include "core/review/Sentences.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace dravin {

QStringList Sentences::split(const QString& text) {
  QStringList out;
  if (text.trimmed().isEmpty()) return out;
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: the text's own language is not known here.
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !breaks) {
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) out.append(trimmed);
    return out;
  }
  const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
  breaks->setText(unicode);
  int32_t start = breaks->first();
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
    const QString sentence = text.mid(start, end - start).trimmed();
    if (!sentence.isEmpty()) out.append(sentence);
  }
  return out;
}

}  // namespace dravin
