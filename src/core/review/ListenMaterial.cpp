/*
 * Picks listening practice from a reading's timed captions, relying on their time order: the last
 * caption gives the length that window shares are taken of, and the first later caption ends the
 * range to play for a line.
 */
#include "core/review/ListenMaterial.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "core/text/TextKey.h"

namespace dravin {

QList<StoredCaption> ListenMaterial::window(double from, double to) const {
  if (captions.isEmpty()) return {};
  const double length = captions.back().start + captions.back().duration;
  const double lower = length * std::max(from, 0.0);
  const double upper = length * std::min(to, 1.0);
  QList<StoredCaption> out;
  for (const auto& caption : captions) {
    if (caption.start >= lower && caption.start < upper) out.append(caption);
  }
  return out;
}

QList<StoredCaption> ListenMaterial::dictationLines(const QList<StoredCaption>& input) {
  QList<StoredCaption> candidates;
  QList<StoredCaption> good;
  for (qsizetype i = 0; i < input.size(); ++i) {
    const StoredCaption& caption = input[i];
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const qsizetype words = caption.text.split(space, Qt::SkipEmptyParts).size();
    if (words < 4 || words > 14 || caption.text.contains(QLatin1Char('[')) || caption.duration < 1.0) continue;
    candidates.append(caption);
    const QString trimmed = trimSpacesAndTabs(caption.text);
    const bool endsSentence = trimmed.endsWith(QLatin1Char('.')) || trimmed.endsWith(QLatin1Char('?')) ||
                              trimmed.endsWith(QLatin1Char('!')) || trimmed.endsWith(QChar(0x2026));
    const bool isLast = i == input.size() - 1;
    // Measured to the next caption of the whole input, even one rejected as a candidate, since
    // speech right after the line leaves no pause.
    const bool pauseAfter = !isLast && input[i + 1].start >= caption.start + caption.duration + 0.3;
    if (endsSentence || isLast || pauseAfter) good.append(caption);
  }
  const QList<StoredCaption>& lines = good.size() < 3 ? candidates : good;
  if (lines.size() <= 3) return lines;
  QList<StoredCaption> out;
  const double n = double(lines.size());
  // Takes the middle of each third: ten lines give indexes 1, 5 and 8, and four give 0, 2 and 3,
  // so no line comes twice.
  for (int k = 0; k < 3; ++k) out.append(lines[qsizetype(std::floor((k + 0.5) * n / 3.0))]);
  return out;
}

ListenMaterial::Clip ListenMaterial::clip(const StoredCaption& line) const {
  const double s = line.start;
  double end = s + line.duration;
  for (const auto& caption : captions) {
    // Skips the line itself; with a line of 3 s at 10 s and the next caption at 12.5 s, the clip
    // runs from 9.9 to 12.45 s.
    if (caption.start > s + 0.05) {
      end = std::min(end, caption.start);
      break;
    }
  }
  return Clip{std::max(s - 0.1, 0.0), std::max(end - 0.05, s + 0.5)};
}

}  // namespace dravin
