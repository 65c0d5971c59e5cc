#include "platform/language/LemmaTagger.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubrk.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

namespace dravin {

namespace {

// Building a word break iterator costs more than using it: keep one per
// language and thread (callers may come from any thread).
icu::BreakIterator* wordBreaker(const QString& language) {
  thread_local std::map<QString, std::unique_ptr<icu::BreakIterator>> cache;
  auto it = cache.find(language);
  if (it != cache.end()) return it->second.get();
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = icu::Locale::forLanguageTag(language.toStdString(), status);
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(locale, status));
  if (U_FAILURE(status)) words.reset();
  return cache.emplace(language, std::move(words)).first->second.get();
}

}  // namespace

std::optional<LemmaTagger::Token> LemmaTagger::firstWord(const QString& text, const QString& language) const {
  icu::BreakIterator* words = wordBreaker(language);
  if (words == nullptr) return std::nullopt;
  const icu::UnicodeString utext(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
  words->setText(utext);
  int32_t start = words->first();
  for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
    if (words->getRuleStatus() == UBRK_WORD_NONE) continue;  // spaces, punctuation
    Token token{start, end, lemma(text.mid(start, end - start), language)};
    return token;
  }
  return std::nullopt;
}

}  // namespace dravin
