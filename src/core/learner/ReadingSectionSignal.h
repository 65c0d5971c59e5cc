#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "core/notebook/CEFRLevel.h"
#include "core/notebook/LearnerEvidence.h"
#include "platform/store/Record.h"

namespace dravin {

class WordLevels;

namespace store {
class Context;
}

// What the reader measures while one section of a leveled reading is on
// screen, and the evidence it turns into when the section ends. The reader
// sets `completed` and `reached` 1.0 when the learner finishes the section.
struct ReadingSectionSignal {
  CEFRLevel level = CEFRLevel::B1;  // the reading's level
  bool exploration = false;         // written one level above the learner's
  std::optional<QUuid> readingID;
  int sectionIndex = 0;
  int wordCount = 0;
  int frictions = 0;  // words picked for the word card in this section
  double dwellSeconds = 0;
  double reached = 0;  // furthest scroll position, 0 to 1
  bool completed = false;
  QStringList tokens;    // the section's word tokens
  QStringList lookedUp;  // the texts looked up in it
  QString language;      // the learning language's evidence key

  // The section's reading evidence, not inserted; none when the section was
  // too short (under 150 words) or read too briefly (under 20 seconds).
  store::Ref<LearnerEvidence> evidence(const QDateTime& now) const;

  // The vocabulary evidence of a finished English section, not inserted:
  // at the highest word band with at least five different words in the
  // section, few of them looked up supports that band, many contradict it
  // (or mark the boundary on an exploration). None for another language, an
  // unfinished section or too few listed words.
  store::Ref<LearnerEvidence> vocabularyEvidence(const WordLevels& levels, const QDateTime& now) const;

  // Counts this computer's exposure to each listed headword of a finished
  // English section (one more section seen, and its lookups in it) and
  // saves the context; a failed save is ignored. Tallies pulled from other
  // devices are left alone.
  void recordExposure(const WordLevels& levels, store::Context& context, const QDateTime& now) const;
};

}  // namespace dravin
