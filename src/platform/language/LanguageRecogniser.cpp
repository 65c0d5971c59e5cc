/*
 * Hands out one shared recogniser: the one `setShared` stored last, or a CLD2 default built by the
 * first call that finds none installed.
 */
#include "platform/language/LanguageRecogniser.h"

#include "platform/language/Cld2LanguageRecogniser.h"

namespace dravin {

std::atomic<const LanguageRecogniser*> LanguageRecogniser::installed_{nullptr};

const LanguageRecogniser& LanguageRecogniser::shared() {
  if (const LanguageRecogniser* recogniser = installed_.load()) return *recogniser;
  static const Cld2LanguageRecogniser cld2;
  return cld2;
}

// The pointer is not owned and must outlive its use; null brings the default back.
void LanguageRecogniser::setShared(const LanguageRecogniser* recogniser) { installed_.store(recogniser); }

}  // namespace dravin
