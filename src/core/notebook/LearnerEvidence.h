#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/notebook/RawEnum.h"
#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

// One observation of the learner's level in one skill. A producer writes it
// once; afterwards only a pulled row or the wipe of the notebook changes it.
class LearnerEvidence : public store::Record {
 public:
  static constexpr const char* kEntityName = "LearnerEvidence";
  static void describe(store::Entity<LearnerEvidence>& e);

  // What the observation says about the material at `levelRaw`.
  enum class Kind { Supports, Contradicts, Boundary, Insufficient };

  LearnerEvidence();
  // A new observation with every field at its default and the given weight;
  // the caller sets the identifier and inserts it.
  explicit LearnerEvidence(double weight);

  // Stored fields, in schema order.
  QUuid id = QUuid::createUuid();  // column "uuid"; the key of its backend row
  QString dimension = QStringLiteral("reading");  // a skill's raw value
  QString subject;
  QString language = QStringLiteral("en");  // a language key
  QString levelRaw = QStringLiteral("B1");
  QString kindRaw = QStringLiteral("insufficient");
  double weight = 1;
  QString sourceRaw = QStringLiteral("rule");  // "rule", "user" or "llm"
  QString producer = QStringLiteral("reading-rule@1");
  QDateTime observedAt = QDateTime::currentDateTimeUtc();
  std::optional<QUuid> readingID;
  // Measurements of a read section; 0 from other producers.
  int sectionIndex = 0;
  int wordCount = 0;
  int frictions = 0;
  double dwellSeconds = 0;
  double reached = 0;
  bool exploration = false;
  bool needsPush = true;

  // Frictions per 100 words of the measured section; 0 without words.
  double frictionPer100() const;
};

template <>
struct RawValues<LearnerEvidence::Kind> {
  using K = LearnerEvidence::Kind;
  static constexpr std::array<RawValue<K>, 4> table{{
      {K::Supports, "supports"},
      {K::Contradicts, "contradicts"},
      {K::Boundary, "boundary"},
      {K::Insufficient, "insufficient"},
  }};
};

}  // namespace dravin
