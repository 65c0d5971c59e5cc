#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

#include "core/learner/LearnerSkill.h"
#include "core/learner/LevelStep.h"
#include "core/learner/SkillEstimate.h"
#include "core/notebook/CEFRLevel.h"
#include "core/notebook/DifficultyFeedback.h"
#include "core/notebook/LearnerEvidence.h"
#include "platform/store/Record.h"

namespace dravin {

class Defaults;

namespace store {
class Context;
}

// The learner's level per skill, estimated from the stored evidence on every
// call; nothing is kept between calls. GUI thread, like the records.
namespace LearnerModel {

using Evidence = std::vector<store::Ref<LearnerEvidence>>;
using Measured = std::vector<std::pair<LearnerSkill, SkillEstimate>>;

// The one key under which evidence is written and found for a language
// code: lower case, Chinese and Cantonese codes whole, others before the
// first "-", Bokmål and Nynorsk both "no". Stored records are compared by
// their key too, so rows written under "zh-Hans" or "nb" are still found.
QString languageKey(const QString& code);
// Whether a record's language has the given key.
bool hasLanguage(const LearnerEvidence& record, const QString& key);

// What every producer of evidence fills in; record() makes the new, not yet
// inserted record, filed under the language's key.
struct Observation {
  LearnerSkill skill = LearnerSkill::Reading;
  QString language;
  CEFRLevel level = CEFRLevel::B1;
  LearnerEvidence::Kind kind = LearnerEvidence::Kind::Insufficient;
  double weight = 1;
  QString source;  // "rule", "user" or "llm"
  QString producer;
  QDateTime observedAt;
  std::optional<QUuid> readingID;
  bool exploration = false;

  store::Ref<LearnerEvidence> record() const;
};

// Whether the record's producer is retired: every read of the model ignores it.
bool isRetired(const LearnerEvidence& record);

// The records of one skill and language in the context, newest first,
// without retired producers; empty when the fetch fails.
Evidence evidence(store::Context& context, const QString& language, LearnerSkill skill);

// The estimate of exactly these records (filtered by kind only). The reading
// friction takes the first ten measured sections in the given order.
SkillEstimate estimate(const Evidence& evidence, const QDateTime& now);
// The estimate of one skill over any list of evidence: that skill, that
// language, no retired producer, newest first.
SkillEstimate skill(LearnerSkill skill, const Evidence& evidence, const QString& language, const QDateTime& now);
// Every skill with evidence, in skill order, with its estimate.
Measured measured(const Evidence& evidence, const QString& language, const QDateTime& now);
// The skills that make up the overall level: those not of low confidence,
// or all of them when none qualifies.
Measured overallSkills(const Measured& measured);
// The evidence-weighted mean step of overallSkills; none without skills.
std::optional<LevelStep> overallStep(const Measured& measured);

// The reading a difficulty answer is about.
struct AnsweredReading {
  CEFRLevel level = CEFRLevel::B1;
  bool exploration = false;
  std::optional<QUuid> readingID;
  std::optional<QString> language;  // the reading's language code, when known
};

// Records the learner's answer on how hard a reading was and saves the
// context (a failed save is ignored). The record is filed under the
// reading's language, or under `learningLanguage` when the reading has none.
store::Ref<LearnerEvidence> feedback(DifficultyFeedback answer, const AnsweredReading& reading,
                                     const QString& learningLanguage, store::Context& context, const QDateTime& now);

struct PendingAnswer {
  DifficultyFeedback answer;
  CEFRLevel level;
  bool operator==(const PendingAnswer&) const = default;
};
// The newest difficulty answer in `evidence` (reading evidence, newest
// first) that no leveled reading of the language has followed yet.
std::optional<PendingAnswer> pendingDifficulty(const Evidence& evidence, store::Context& context,
                                               const QString& language);

// The stored start level of a language ("v2.startLevel.<key>"); only read.
std::optional<CEFRLevel> startLevel(const Defaults& defaults, const QString& language);

struct Target {
  CEFRLevel level;
  bool exploration = false;
  bool operator==(const Target&) const = default;
};
// The level of the next reading in a language, and whether it explores one
// level above the estimate.
Target nextTarget(store::Context& context, const Defaults& defaults, const QString& language, const QDateTime& now);

}  // namespace LearnerModel
}  // namespace dravin
