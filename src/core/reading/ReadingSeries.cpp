/*
 * Answers the shelf's questions about series: what is left to read, which part stands for a
 * series, and what the next part is made from. `isPart` is the base of the others, and its check
 * for a series id is what lets them dereference that id. The next part is not stored anywhere; it
 * is cut again from the held text on request.
 */
#include "core/reading/ReadingSeries.h"

#include <QHash>

#include <algorithm>
#include <cmath>

#include "core/reading/HeldSource.h"
#include "core/reading/ReadingParts.h"

namespace dravin {

bool isPart(const StoredReading& reading) { return reading.partCount >= 2 && reading.seriesID.has_value(); }

bool hasNextPart(const StoredReading& reading) { return isPart(reading) && reading.partIndex < reading.partCount; }

// With sections of 3, 0 and 4 minutes, halfway through the first, the later ones give 1 + 4 and
// the current one 1.5; 6.5 becomes 7.
int minutesLeft(const StoredReading& reading) {
  if (reading.isFinished() || reading.sections.isEmpty()) return 0;
  const qsizetype n = reading.sections.size();
  const qsizetype current = std::clamp<qsizetype>(reading.sectionIndex, 0, n - 1);
  double left = 0;
  for (qsizetype i = current + 1; i < n; ++i) left += std::max(reading.sections[i].minutes, 1);
  double progress = reading.sectionProgress;
  // Clamping lets NaN through, and converting that to int would be undefined.
  if (!std::isfinite(progress)) progress = 0;
  progress = std::clamp(progress, 0.0, 1.0);
  left += (1.0 - progress) * std::max(reading.sections[current].minutes, 1);
  // A sum of whole minutes plus a share: round up what is a true fraction only.
  return std::max(1, static_cast<int>(std::ceil(left - 1e-9)));
}

// Two passes, since a higher part may come later in the list: parts 2 and 3 of one series around a
// lone reading give part 3, then the lone reading.
std::vector<store::Ref<StoredReading>> collapsingParts(const std::vector<store::Ref<StoredReading>>& readings) {
  // The representative of each series: the highest part index, the first among equals.
  QHash<QString, store::Ref<StoredReading>> best;
  for (const auto& reading : readings) {
    if (!isPart(*reading)) continue;
    auto& held = best[*reading->seriesID];
    if (!held || reading->partIndex > held->partIndex) held = reading;
  }
  std::vector<store::Ref<StoredReading>> out;
  out.reserve(readings.size());
  QHash<QString, bool> placed;
  for (const auto& reading : readings) {
    if (!isPart(*reading)) {
      out.push_back(reading);
      continue;
    }
    bool& done = placed[*reading->seriesID];
    if (done) continue;
    done = true;
    out.push_back(best.value(*reading->seriesID));
  }
  return out;
}

bool canMakeNextPart(const StoredReading& reading, const HeldSource& held) {
  return hasNextPart(reading) && held.contains(*reading.seriesID);
}

std::optional<NextPart> nextPartRequest(const StoredReading& reading, const HeldSource& held) {
  if (!hasNextPart(reading)) return std::nullopt;
  const std::optional<QString> text = held.read(*reading.seriesID);
  if (!text) return std::nullopt;
  // The whole text is split again, so the part sizes must stay as they were when the series began,
  // or parts would overlap or skip text.
  const QStringList parts = ReadingParts::parts(*text);
  // Indexes are one-based: after part 2 this is 3, found at parts[2].
  const int index = std::max(reading.partIndex, 0) + 1;
  if (index > parts.size()) return std::nullopt;
  const QString& partText = parts[index - 1];
  ReadingPart part{*reading.seriesID, index, reading.partCount, reading.kindRaw};
  if (reading.fileTypeRaw) {
    return NextPart{SourceRequest::document(partText, reading.title, reading.fileType().value_or(FileType::Pdf)), part};
  }
  return NextPart{SourceRequest::text(partText, reading.title), part};
}

namespace CoverTint {

// "Ab" sums to 65 + 98 = 163, and 163 % 6 = 1 gives Purple; an empty title gives Forest.
// Reordering the enum would recolour existing covers.
Tint of(const QString& title) {
  qint64 sum = 0;
  for (const uint code : title.toUcs4()) sum += code;
  return static_cast<Tint>(std::abs(sum) % kCount);
}

}  // namespace CoverTint

}  // namespace dravin
