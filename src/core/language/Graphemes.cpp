/*
 * Splits UTF-16 text into grapheme clusters and hands them in text order to a visitor, so listing
 * and counting share one walk. The walk points the calling thread's ICU iterator at the text and
 * steps from boundary to boundary.
 */
#include "core/language/Graphemes.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>

namespace dravin {

namespace {

// Making a break iterator costs far more than using one, so each thread
// keeps its own.
icu::BreakIterator* characterBreaks() {
  // A failed creation is kept as null for the thread's lifetime and not tried again.
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) it.reset();
    return it;
  }();
  return iterator.get();
}

// The index must lie inside the text. A surrogate without its partner comes back as its own value,
// so malformed text still advances.
char32_t codePointAt(QStringView text, qsizetype i) {
  const char16_t c = text[i].unicode();
  if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
    return QChar::surrogateToUcs4(c, text[i + 1].unicode());
  }
  return c;
}

// The visitor must not start another walk on the same thread: that would point the shared iterator
// at a different text in mid-loop.
template <class F>
void walk(QStringView text, F&& visit) {
  if (text.isEmpty()) return;
  icu::BreakIterator* breaks = characterBreaks();
  if (breaks == nullptr) {  // no ICU data: count code points
    for (qsizetype i = 0; i < text.size();) {
      const char32_t cp = codePointAt(text, i);
      const qsizetype len = cp > 0xFFFF ? 2 : 1;
      visit(Graphemes::Cluster{cp, i, len});
      i += len;
    }
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.utf16()), text.size(), &status);
  breaks->setText(utext, status);
  int32_t start = breaks->first();
  // Each boundary ends one cluster and starts the next: "e", a combining acute and "a" break at 0,
  // 2 and 3, giving clusters of length 2 and 1.
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
    visit(Graphemes::Cluster{codePointAt(text, start), start, end - start});
  }
  utext_close(utext);
}

}  // namespace

std::vector<Graphemes::Cluster> Graphemes::of(QStringView text) {
  std::vector<Cluster> clusters;
  walk(text, [&](const Cluster& c) { clusters.push_back(c); });
  return clusters;
}

qsizetype Graphemes::count(QStringView text) {
  qsizetype n = 0;
  walk(text, [&](const Cluster&) { ++n; });
  return n;
}

}  // namespace dravin
