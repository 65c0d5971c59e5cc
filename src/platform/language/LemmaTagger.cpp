#include "platform/language/LemmaTagger.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubrk.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>

namespace dravin {

struct LemmaTagger::WordBreakers {
  // The language's iterator, null when ICU has no word rules for it. `use` held.
  icu::BreakIterator* of(const QString& language) {
    auto it = byLanguage.find(language);
    if (it != byLanguage.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(language.toStdString(), status);
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(locale, status));
    if (U_FAILURE(status)) words.reset();
    return byLanguage.emplace(language, std::move(words)).first->second.get();
  }

  // An iterator keeps the text it walks: callers may come from any thread.
  std::mutex use;
  std::map<QString, std::unique_ptr<icu::BreakIterator>> byLanguage;
};

LemmaTagger::LemmaTagger() : breakers_(std::make_unique<WordBreakers>()) {}

LemmaTagger::~LemmaTagger() = default;

std::optional<LemmaTagger::Token> LemmaTagger::firstWord(const QString& text, const QString& language) const {
  std::optional<Token> token;
  {
    const std::lock_guard lock(breakers_->use);
    icu::BreakIterator* words = breakers_->of(language);
    if (words == nullptr) return std::nullopt;
    const icu::UnicodeString utext(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    words->setText(utext);
    int32_t start = words->first();
    for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
      if (words->getRuleStatus() == UBRK_WORD_NONE) continue;  // spaces, punctuation
      token = Token{start, end, std::nullopt};
      break;
    }
  }
  // The lemma outside the lock: the tagger's own answers take locks of their own.
  if (token) token->lemma = lemma(text.mid(token->start, token->end - token->start), language);
  return token;
}

}  // namespace dravin
