/*
 * Translates both ways between a part of speech and its dictionary abbreviation by scanning one
 * shared table.
 */
#include "core/notebook/PartOfSpeech.h"

#include <QLatin1String>

#include "core/text/TextKey.h"

namespace dravin {
QString abbreviation(PartOfSpeech kind) {
  for (const auto& entry : kPartsOfSpeech) {
    if (entry.kind == kind) return QString::fromLatin1(entry.abbreviation);
  }
  return {};
}

std::optional<PartOfSpeech> partOfSpeechNamed(const std::optional<QString>& abbreviation) {
  if (!abbreviation) return std::nullopt;
  // " ADJ. " becomes "adj." and matches Adjective; "adj" without its dot matches nothing.
  const QString key = trimSpacesAndTabs(*abbreviation).toLower();
  if (key.isEmpty()) return std::nullopt;
  for (const auto& entry : kPartsOfSpeech) {
    if (key == QLatin1String(entry.abbreviation)) return entry.kind;
  }
  return std::nullopt;
}

}  // namespace dravin
