/*
 * Decides how stored readings are grouped, counted and worded on the shelf, with no state of its
 * own. isOpen is the one test behind split, while the origin and progress wording comes from
 * HomeRules, so changing it there changes the shelf too.
 */
#include "core/library/ShelfRules.h"

#include <QSet>
#include <QUuid>

#include "core/library/HomeRules.h"
#include "core/notebook/Capture.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "core/reading/ReadingSeries.h"

namespace dravin::ShelfRules {

bool isOpen(const StoredReading& reading) { return !reading.isFinished() || hasNextPart(reading); }

Split split(const std::vector<store::Ref<StoredReading>>& shelf) {
  Split out;
  for (const auto& reading : shelf) (isOpen(*reading) ? out.inProgress : out.finished).push_back(reading);
  return out;
}

int savedCount(const StoredReading& reading, const std::vector<store::Ref<StoredReading>>& readings,
               const std::vector<store::Ref<Word>>& words) {
  QSet<QUuid> ids;
  if (reading.seriesID) {
    for (const auto& r : readings) {
      if (r->seriesID == reading.seriesID) ids.insert(r->id);
    }
  }
  // Added outside the loop so that a reading without a series, or one missing from `readings`,
  // still counts its own captures.
  ids.insert(reading.id);
  int count = 0;
  for (const auto& word : words) {
    for (const auto& capture : word->captures.all()) {
      if (capture->readingID && ids.contains(*capture->readingID)) {
        ++count;
        // One hit settles the word: three captures in the same series add 1, not 3.
        break;
      }
    }
  }
  return count;
}

std::optional<QString> sourceLine(const StoredReading& reading) {
  const QString line = HomeRules::originChip(reading);
  if (line.isEmpty()) return std::nullopt;
  return line;
}

QString state(const StoredReading& reading) {
  return HomeRules::progressLabel(reading);
}

QString savedTooltip(int count) {
  return count == 1 ? QStringLiteral("1 word saved here") : QStringLiteral("%1 words saved here").arg(count);
}

QString subtitle(bool empty) {
  return empty ? QStringLiteral("Bring in an article, a video or a PDF.")
               : QStringLiteral("Rewritten at your level, in short sections.");
}

QString emptyTitle() { return QStringLiteral("Nothing to read yet"); }

QString emptyText() {
  return QStringLiteral(
      "Paste a link on Home, drop a PDF, or press Ctrl+N. Dravin rewrites it at your level and it waits for you here.");
}

int columns(int width) {
  constexpr int kLeast = 340;
  constexpr int kSpacing = 16;
  // n columns need n * 340 + (n - 1) * 16 pixels, so one spacing is added before dividing: 695
  // gives 711 / 356 = 1, and 696 gives 712 / 356 = 2. The clamp turns the 0 of a narrower width
  // into 1.
  return std::clamp((width + kSpacing) / (kLeast + kSpacing), 1, 2);
}

}  // namespace dravin::ShelfRules
