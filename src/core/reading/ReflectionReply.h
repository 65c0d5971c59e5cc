#pragma once

#include <QJsonDocument>
#include <QList>
#include <QString>

#include <optional>

#include "core/learner/AnswerMeasure.h"
#include "core/notebook/ReflectionGrasp.h"

namespace dravin::Reflection {

// One correction of an answer: what was written, what it should be, and why.
struct Correction {
  QString original;
  QString corrected;
  QString why;
  bool operator==(const Correction&) const = default;
};

// The API server's check of a reflection answer ("v1/reflect").
struct Reply {
  Grasp grasp = Grasp::Missed;
  QString takeaway;
  QString rewrite;                        // empty when there is nothing to rewrite
  std::optional<QString> answerLanguage;  // "source", "mixed", "other", ...
  std::optional<QString> fit;
  std::optional<QList<Correction>> corrections;
  std::optional<QString> develop;
  std::optional<QString> developExample;
  std::optional<QString> level;  // the level the answer was written at, when the server rates it

  bool operator==(const Reply&) const = default;

  // Needs "grasp" ("clear", "partial" or "missed") and a text "takeaway";
  // "rewrite" is a text, absent or null read as empty; every other member
  // may be absent or null, and is refused when of another type.
  static std::optional<Reply> fromJson(const QJsonDocument& document, QString& why);

  // What the answer's measure reads of the reply.
  AnswerMeasure::Rating rating() const;
};

}  // namespace dravin::Reflection
