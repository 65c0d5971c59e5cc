/*
 * Maps an observation's fields to store columns and works out one rate from its measurements.
 */
#include "core/notebook/LearnerEvidence.h"

#include "core/notebook/Identifier.h"

namespace dravin {

// The chained calls follow the schema order of the header's fields; the first takes its column
// name from the shared identifier constant.
void LearnerEvidence::describe(store::Entity<LearnerEvidence>& e) {
  e.field(kIdentifierField, &LearnerEvidence::id)
      .field("dimension", &LearnerEvidence::dimension)
      .field("subject", &LearnerEvidence::subject)
      .field("language", &LearnerEvidence::language)
      .field("levelRaw", &LearnerEvidence::levelRaw)
      .field("kindRaw", &LearnerEvidence::kindRaw)
      .field("weight", &LearnerEvidence::weight)
      .field("sourceRaw", &LearnerEvidence::sourceRaw)
      .field("producer", &LearnerEvidence::producer)
      .field("observedAt", &LearnerEvidence::observedAt)
      .field("readingID", &LearnerEvidence::readingID)
      .field("sectionIndex", &LearnerEvidence::sectionIndex)
      .field("wordCount", &LearnerEvidence::wordCount)
      .field("frictions", &LearnerEvidence::frictions)
      .field("dwellSeconds", &LearnerEvidence::dwellSeconds)
      .field("reached", &LearnerEvidence::reached)
      .field("exploration", &LearnerEvidence::exploration)
      .field("needsPush", &LearnerEvidence::needsPush);
}

LearnerEvidence::LearnerEvidence() = default;

LearnerEvidence::LearnerEvidence(double weight) : weight(weight) {}

double LearnerEvidence::frictionPer100() const {
  // Keeps a row with no measured words, or with a negative count, from reaching the division.
  if (wordCount < 1) return 0;
  // Converted to double before dividing, so the fraction survives: 3 frictions in 120 words give
  // 2.5.
  return double(frictions) * 100.0 / double(wordCount);
}

}  // namespace dravin
