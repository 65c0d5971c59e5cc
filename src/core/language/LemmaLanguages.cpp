#include "core/language/LemmaLanguages.h"

#include "platform/language/LemmaTagger.h"

namespace dravin {

LemmaLanguages::LemmaLanguages(const LemmaTagger& tagger) : tagger_(tagger) {}

std::optional<QString> LemmaLanguages::of(const CaptureLanguage& language) const {
  const QString code = language.code();
  {
    std::lock_guard lock(lock_);
    const auto it = answers_.constFind(code);
    if (it != answers_.constEnd()) return it.value();
  }
  // The tagger is asked outside the lock: it may read files. Two threads
  // asking for one new code may both ask it and keep the same answer.
  std::optional<QString> answer;
  if (tagger_.offersLemmas(code)) answer = code;
  else if (const QString base = language.baseCode(); tagger_.offersLemmas(base)) answer = base;
  std::lock_guard lock(lock_);
  answers_.insert(code, answer);
  return answer;
}

}  // namespace dravin
