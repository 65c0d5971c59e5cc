/*
 * Turns strings into keys for matching and into a short one-line label. The functions keep no
 * state, and each returns a new string, leaving its argument as it was.
 */
#include "core/text/TextKey.h"

#include <algorithm>

#include "core/text/Graphemes.h"

namespace dravin {
namespace {

constexpr qsizetype kTopicLength = 40;

}  // namespace

bool isSpaceOrTab(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QString textKey(const QString& text) { return text.trimmed().toLower(); }

QString trimSpacesAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isSpaceOrTab(text[start])) ++start;
  while (end > start && isSpaceOrTab(text[end - 1])) --end;
  return text.mid(start, end - start);
}

QString foldedKey(const QString& text) {
  // Plain ASCII has no diacritics, and lower-casing folds it fully, so decomposing can be skipped.
  const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (ascii) return text.toLower();
  // Decomposing splits "á" into "a" and a combining accent, which the loop drops; a letter with no
  // decomposition, such as "ø", stays.
  const QString decomposed = text.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(decomposed.size());
  for (QChar c : decomposed) {
    if (c.category() != QChar::Mark_NonSpacing) out.append(c);
  }
  return out.toCaseFolded();
}

std::optional<QString> topicName(const QString& topic) {
  QString text = topic;
  text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  // Skipping empty parts also drops spaces at the ends: " a \r\n b" becomes "a b".
  const QString joined = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
  if (joined.isEmpty()) return std::nullopt;
  return Graphemes::prefix(joined, kTopicLength);
}

}  // namespace dravin
