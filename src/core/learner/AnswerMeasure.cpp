/*
 * Turns one rated reflection answer into at most one evidence record by passing it through gates
 * in turn: length, answer language, then a rated level that can be read. An answer that fails a
 * gate yields a null reference, so callers must test the result. What passes is packed into an
 * Observation, whose record() builds the evidence.
 */
#include "core/learner/AnswerMeasure.h"

#include "core/learner/LearnerModel.h"
#include "core/learner/LearnerSkill.h"
#include "core/language/LearnerLanguage.h"
#include "core/notebook/CEFRLevel.h"

namespace dravin {
namespace {

constexpr int kMoreWordsThan = 7;
constexpr double kCorrectionsPer100 = 8;

}  // namespace

store::Ref<LearnerEvidence> AnswerMeasure::evidence(const QDateTime& now) const {
  const int words = LearnerLanguage::wordCount(text, language);
  // Exactly 7 words is still too short. This return also keeps the divisor of the correction rate
  // above zero.
  if (words <= kMoreWordsThan) return nullptr;
  const QString answerLanguage = rating.answerLanguage.value_or(QString());
  const bool mixed = answerLanguage == QLatin1String("mixed");
  if (!mixed && answerLanguage != QLatin1String("source")) return nullptr;
  auto level = rating.level ? cefrLevelFromAny(*rating.level) : std::nullopt;
  if (!level) return nullptr;
  // The rate is taken in double so that fractions count: 1 correction in 12 words is 8.33 per 100
  // and lowers the level, while 2 in 25 is exactly 8 and does not. A level with none below it
  // stays as it is.
  if (double(rating.corrections) * 100.0 / double(words) > kCorrectionsPer100) {
    level = below(*level).value_or(*level);
  }
  return LearnerModel::Observation{spoken ? LearnerSkill::Speaking : LearnerSkill::Writing,
                                   language,
                                   *level,
                                   LearnerEvidence::Kind::Supports,
                                   mixed ? 0.5 : 1.0,
                                   QStringLiteral("llm"),
                                   spoken ? QStringLiteral("reflect-speaking@1") : QStringLiteral("reflect-writing@1"),
                                   now,
                                   readingID}
      .record();
}

}  // namespace dravin
