/*
 * Builds a lookup row from a text, keeps its source as JSON bytes and holds one translation
 * together with its direction.
 */
#include "core/notebook/Lookup.h"

#include "core/notebook/Kind.h"
#include "core/text/TextKey.h"

namespace dravin {

void Lookup::describe(store::Entity<Lookup>& e) {
  e.field("key", &Lookup::key)
      .field("text", &Lookup::text)
      .field("kindRaw", &Lookup::kindRaw)
      .field("translation", &Lookup::translation)
      .field("count", &Lookup::count)
      .field("firstAt", &Lookup::firstAt)
      .field("lastAt", &Lookup::lastAt)
      .field("sourceData", &Lookup::sourceData)
      .field("translationSource", &Lookup::translationSource)
      .field("translationTarget", &Lookup::translationTarget)
      .index(&Lookup::key)
      .index(&Lookup::lastAt);  // the card's page nudge counts today's lookups
}

Lookup::Lookup() = default;

// The initialisers read the parameter, not the member, so key and kind both come from the text as
// passed.
Lookup::Lookup(const QString& text, const std::optional<Source>& source)
    : key(textKey(text)), text(text), kindRaw(raw(kindOf(text))) {
  lastAt = QDateTime::currentDateTimeUtc();
  setSource(source);
}

std::optional<Source> Lookup::source() const {
  if (!sourceData) return std::nullopt;
  return Source::fromJson(*sourceData);
}

void Lookup::setSource(const std::optional<Source>& source) {
  if (source) {
    sourceData = source->toJson();
  } else {
    // Clears the old place, so source() does not go on returning it.
    sourceData.reset();
  }
}

std::optional<QString> Lookup::translationFor(const QString& source, const QString& target) const {
  // An empty optional never equals a string; a translation cached from en into de is not returned
  // for en into fr.
  if (!translation || translationSource != source || translationTarget != target) return std::nullopt;
  return translation;
}

// Replaces the single cached entry; the three fields change together because translationFor()
// relies on the pair to describe the text.
void Lookup::cacheTranslation(const QString& translated, const QString& source, const QString& target) {
  translation = translated;
  translationSource = source;
  translationTarget = target;
}

}  // namespace dravin
