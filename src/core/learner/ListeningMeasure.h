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

namespace store {
class Context;
}

// How well the learner wrote down a line they heard, and the listening
// evidence it gives.
namespace ListeningMeasure {

// Comparison tokens: every letter or number of a language written without
// spaces; otherwise the runs of letters, numbers and apostrophes of the
// lower-cased text (U+2019 read as an apostrophe).
QStringList normalize(const QString& text, const QString& language);

// 1 minus the token edit distance over the expected token count, not below
// 0; 0 when the expected text has no token.
double accuracy(const QString& expected, const QString& written, const QString& language);

struct Dictation {
  double accuracy = 0;
  CEFRLevel sourceLevel = CEFRLevel::B1;    // the material's level
  bool manualCaptions = false;              // only hand-made captions are judged
  std::optional<CEFRLevel> current;         // the learner's listening level, when measured
  std::optional<QUuid> readingID;
  bool tiles = false;  // built from word tiles rather than typed
  QString language;    // the learning language's code
};

// Inserts the listening evidence of a dictation answer and saves the context
// (a failed save is ignored): supports at 0.85 or more (0.95 with tiles),
// at 0.6 or less contradicts, or marks the boundary when the learner's level
// is below the material's; insufficient in between. Nothing without
// hand-made captions.
store::Ref<LearnerEvidence> dictation(const Dictation& answer, store::Context& context, const QDateTime& now);

}  // namespace ListeningMeasure
}  // namespace dravin
