/*
 * Writes the three counts of a fingerprint to JSON and reads them back; the key names in both
 * methods must stay the same.
 */
#include "core/learner/LearningThread.h"

#include "core/notebook/JsonFields.h"

namespace dravin::LearningThread {

QJsonObject Fingerprint::toJson() const {
  return QJsonObject{{QStringLiteral("readings"), readings},
                     {QStringLiteral("words"), words},
                     {QStringLiteral("answers"), answers}};
}

std::optional<Fingerprint> Fingerprint::fromJson(const QJsonValue& json, QString* error) {
  JsonFields fields(json);
  Fingerprint out;
  out.readings = fields.integer("readings");
  out.words = fields.integer("words");
  out.answers = fields.integer("answers");
  // One check after all three reads covers them together, and a failure drops the partly filled
  // value.
  if (!fields.report(error)) return std::nullopt;
  return out;
}

}  // namespace dravin::LearningThread
