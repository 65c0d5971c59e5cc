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
      // The place a text was last read in, for the main window's places:
      // counted and found by the index without reading the lookups.
      .computed("placeName", &Lookup::placeName)
      .index(&Lookup::key)
      .index(&Lookup::lastAt)  // the card's page nudge counts today's lookups
      .index(&Lookup::placeName, &Lookup::lastAt)
      // The texts looked up again and again, without reading the others.
      .index(&Lookup::count);
}

Lookup::Lookup() = default;

Lookup::Lookup(const QString& text, const std::optional<Source>& source)
    : key(textKey(text)), text(text), kindRaw(raw(kindOf(text))) {
  lastAt = QDateTime::currentDateTimeUtc();
  setSource(source);
}

std::optional<Source> Lookup::source() const {
  if (!sourceData) return std::nullopt;
  return Source::fromJson(*sourceData);
}

std::optional<QString> Lookup::placeName() const {
  const std::optional<Source> read = source();
  if (!read) return std::nullopt;
  return read->shortName();
}

void Lookup::setSource(const std::optional<Source>& source) {
  if (source) {
    sourceData = source->toJson();
  } else {
    sourceData.reset();
  }
}

std::optional<QString> Lookup::translationFor(const QString& source, const QString& target) const {
  if (!translation || translationSource != source || translationTarget != target) return std::nullopt;
  return translation;
}

void Lookup::cacheTranslation(const QString& translated, const QString& source, const QString& target) {
  translation = translated;
  translationSource = source;
  translationTarget = target;
}

}  // namespace dravin
