/*
 * Loads a JSON file of reference results once and turns its values into the types the
 * spaced-repetition tests compare against. A test asks golden for one named array and passes the
 * elements through the converters for times, cards and ratings. A file that cannot be opened is
 * recorded as a test failure and stands as an empty object from then on, so golden then gives
 * empty arrays.
 */
#pragma once

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "platform/srs/SpacedRepetition.h"

namespace dravin::test {

// The reference results written by generate-golden.mjs.
inline const QJsonObject& goldenVectors() {
  static const QJsonObject vectors = [] {
    QFile file(QStringLiteral(DRAVIN_SOURCE_DIR "/tests/platform/srs/fsrs-golden.json"));
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
      return QJsonObject{};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
  }();
  return vectors;
}

// A key that is absent or holds no array gives an empty array, not a failure.
inline QJsonArray golden(const char* key) { return goldenVectors().value(QLatin1String(key)).toArray(); }

inline EpochMs goldenTime(const QJsonValue& value) {
  return QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

// A missing key reads as undefined and counts as absent, just as an explicit null does.
inline std::optional<EpochMs> goldenOptionalTime(const QJsonValue& value) {
  if (value.isNull() || value.isUndefined()) return std::nullopt;
  return goldenTime(value);
}

inline ReviewCard goldenCard(const QJsonObject& json) {
  ReviewCard card;
  card.due = goldenTime(json.value(QStringLiteral("due")));
  card.stability = json.value(QStringLiteral("stability")).toDouble();
  card.difficulty = json.value(QStringLiteral("difficulty")).toDouble();
  card.elapsedDays = json.value(QStringLiteral("elapsed_days")).toDouble();
  card.scheduledDays = json.value(QStringLiteral("scheduled_days")).toDouble();
  card.learningStep = json.value(QStringLiteral("learning_steps")).toInt();
  card.reps = json.value(QStringLiteral("reps")).toInt();
  card.lapses = json.value(QStringLiteral("lapses")).toInt();
  card.state = cardStateFromRaw(json.value(QStringLiteral("state")).toInt());
  card.lastReview = goldenOptionalTime(json.value(QStringLiteral("last_review")));
  return card;
}

// The name must be one that ratingFromName knows, because its optional result is dereferenced
// directly.
inline Rating goldenRating(const QJsonValue& value) { return *ratingFromName(value.toString().toStdString()); }

// How close stability, difficulty and retrievability must come to the reference.
inline constexpr double kGoldenTolerance = 1e-6;

}  // namespace dravin::test
