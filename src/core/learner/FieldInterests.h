#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

#include "core/learner/LearningThread.h"

namespace dravin {

class Defaults;

// One of the learner's interests in a field, as the persona story is told it.
struct PersonaInterest {
  QString field;
  QString name;
  qint64 days = 0;  // whole days since the interest began
  bool operator==(const PersonaInterest&) const = default;
};

// The learner's interests in one field, as the API server wrote them for a
// meaning language.
struct FieldInterests {
  struct Interest {
    QString name;
    QString detail;
    std::optional<double> since;  // seconds since 2001-01-01 UTC
  };

  QList<Interest> interests;
  double generatedAt = 0;  // seconds since 2001-01-01 UTC
  LearningThread::Fingerprint fingerprint;
  QString target;

  // The fields this reads of a stored entry: "interests" (each "name",
  // "detail", "since" when known), "generatedAt", "fingerprint", "target".
  static std::optional<FieldInterests> fromJson(const QJsonValue& json, QString* error = nullptr);
};

// The field interests kept in the defaults ("v2.fieldInterests": JSON of
// each field's name to its FieldInterests).
class FieldInterestsStore {
 public:
  static constexpr int kPersonaInterests = 9;

  explicit FieldInterestsStore(const Defaults& defaults);

  // The interests of every stored field written for `target`, each with the
  // whole days from its start (its own, else the set's writing) to `now`,
  // never below 0; longest-standing first (stable), at most 9. An empty or
  // unreadable store gives none; a field that does not read is left out.
  std::vector<PersonaInterest> forPersona(const QString& target, const QDateTime& now) const;

 private:
  const Defaults& defaults_;
};

}  // namespace dravin
