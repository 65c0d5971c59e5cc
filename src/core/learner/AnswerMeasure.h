#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/notebook/LearnerEvidence.h"
#include "platform/store/Record.h"

namespace dravin {

// A written or spoken reflection answer, with what the reflection check of
// the API server said about it, measured as writing or speaking evidence.
struct AnswerMeasure {
  // The parts of the reflection reply the measure reads.
  struct Rating {
    std::optional<QString> answerLanguage;  // "source", "mixed", "other", ...
    std::optional<QString> level;           // the rated level, on the six-level scale
    int corrections = 0;                    // corrections the reply made to the answer
  };

  QString text;  // the trimmed answer
  Rating rating;
  bool spoken = false;
  double speakingSeconds = 0;
  int pauses = 0;
  std::optional<QUuid> readingID;
  QString language;  // the learning language's code

  // Writing evidence for a typed answer, speaking evidence for a spoken one,
  // not inserted; none unless the answer has more than 7 words in the
  // learning language, was written in it ("source") or partly in it
  // ("mixed", half weight), and the reply rated a level. More than 8
  // corrections per 100 words take the level one step down.
  store::Ref<LearnerEvidence> evidence(const QDateTime& now) const;
};

}  // namespace dravin
