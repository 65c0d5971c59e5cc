/*
 * Names the stored columns of a word tally and builds tallies, leaving to the member initialisers
 * whatever a constructor does not set.
 */
#include "core/notebook/WordExposure.h"

namespace dravin {

void WordExposure::describe(store::Entity<WordExposure>& e) {
  e.field("word", &WordExposure::word)
      .field("levelRaw", &WordExposure::levelRaw)
      .field("seen", &WordExposure::seen)
      .field("looked", &WordExposure::looked)
      .field("lastSeen", &WordExposure::lastSeen)
      .field("deviceID", &WordExposure::deviceID)
      .field("needsPush", &WordExposure::needsPush);
}

WordExposure::WordExposure() = default;

// The level is stored as its raw text, the form levelRaw holds.
WordExposure::WordExposure(const QString& word, CEFRLevel level) : word(word), levelRaw(raw(level)) {}

}  // namespace dravin
