#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace dravin::LearningThread {

// How much the learner had done when a value was written for them by the
// API server (a persona story, a set of field interests): their readings,
// saved words and answers. A newer count tells whether enough is new to
// write the value again.
struct Fingerprint {
  qint64 readings = 0;
  qint64 words = 0;
  qint64 answers = 0;

  // {"readings", "words", "answers"}; all three keys required, whole numbers.
  QJsonObject toJson() const;
  static std::optional<Fingerprint> fromJson(const QJsonValue& json, QString* error = nullptr);

  bool operator==(const Fingerprint&) const = default;
};

}  // namespace dravin::LearningThread
