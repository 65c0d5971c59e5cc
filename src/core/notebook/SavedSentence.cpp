/*
 * Builds a saved sentence from a text and keeps its source as JSON bytes, which source() decodes
 * again on each call.
 */
#include "core/notebook/SavedSentence.h"

#include "core/text/TextKey.h"

namespace dravin {

void SavedSentence::describe(store::Entity<SavedSentence>& e) {
  e.field("key", &SavedSentence::key)
      .field("text", &SavedSentence::text)
      .field("createdAt", &SavedSentence::createdAt)
      .field("translation", &SavedSentence::translation)
      .field("sourceData", &SavedSentence::sourceData)
      .index(&SavedSentence::key)
      .index(&SavedSentence::createdAt);  // the week's saved sentences in the tray panel
}

SavedSentence::SavedSentence() = default;

// The key is made from the parameter, so it does not depend on the order in which the members are
// initialised.
SavedSentence::SavedSentence(const QString& text, const std::optional<QString>& translation,
                             const std::optional<Source>& source)
    : key(textKey(text)), text(text), translation(translation) {
  // Without a source the column stays empty, and source() then returns none without trying to
  // decode.
  if (source) sourceData = source->toJson();
}

std::optional<Source> SavedSentence::source() const {
  if (!sourceData) return std::nullopt;
  return Source::fromJson(*sourceData);
}

}  // namespace dravin
