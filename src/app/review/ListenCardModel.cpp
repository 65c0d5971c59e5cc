/*
 * Turns the dictation card's state into its material, titles, playback rate and reported outcome.
 * The functions work from their arguments alone and keep nothing between calls, so the card may
 * ask again after any change.
 */
#include "app/review/ListenCardModel.h"

#include <cmath>

#include "core/notebook/RawEnum.h"
#include "core/notebook/StoredReading.h"

namespace dravin::ListenCardModel {

ListenMaterial material(const StoredReading& reading) {
  std::optional<CEFRLevel> level;
  if (reading.sourceLevelRaw) level = fromRaw<CEFRLevel>(*reading.sourceLevelRaw);
  // Still empty when the source stores no level or its raw value maps to none.
  if (!level) level = reading.readingLevel();
  return ListenMaterial{reading.videoID.value_or(QString()), reading.captions, reading.captionsManual,
                        level.value_or(CEFRLevel::B1), reading.id};
}

Reflection::Grasp grasp(double score) {
  if (score >= kClear) return Reflection::Grasp::Clear;
  if (score >= kPartial) return Reflection::Grasp::Partial;
  return Reflection::Grasp::Missed;
}

// 0.846 reads "85% matched" although grasp gives Partial, since that compares the unrounded score.
QString matched(double score) {
  // std::round takes halves away from zero.
  return QStringLiteral("%1% matched").arg(qint64(std::round(score * 100.0)));
}

QString playTitle(bool playing, bool checked) {
  if (playing) return QStringLiteral("Playing...");
  return checked ? QStringLiteral("Play again") : QStringLiteral("Play");
}

double rate(bool slow) { return slow ? kSlowRate : 1.0; }

bool canCheck(const QString& written, std::optional<double> score) {
  if (score) return false;
  for (const QChar c : written) {
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) return true;
  }
  return false;
}

std::optional<QString> outcome(std::optional<double> score, bool playerFailed) {
  // Tested before the score, so a failed video reports "unchecked" even when a score is at hand.
  if (playerFailed) return QStringLiteral("unchecked");
  if (!score) return std::nullopt;
  return raw(grasp(*score));
}

}  // namespace dravin::ListenCardModel
