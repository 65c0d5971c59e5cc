/*
 * Gives words and saved sentences one face: date, key, text, gloss and lookup keys are read by
 * trying asWord() first and otherwise using asSentence(). That second step dereferences without a
 * check, so the wrapped reference must not be null. The prefix in key() keeps a word and a
 * sentence of the same text apart.
 */
#include "core/notebook/Saved.h"

#include <QHash>

#include "core/notebook/SavedSentence.h"
#include "core/text/TextKey.h"
#include "core/notebook/Word.h"

namespace dravin {

Saved Saved::word(store::Ref<Word> word) { return Saved(std::move(word)); }

Saved Saved::sentence(store::Ref<SavedSentence> sentence) { return Saved(std::move(sentence)); }

store::Ref<Word> Saved::asWord() const {
  const auto* word = std::get_if<store::Ref<Word>>(&item_);
  return word ? *word : nullptr;
}

store::Ref<SavedSentence> Saved::asSentence() const {
  const auto* sentence = std::get_if<store::Ref<SavedSentence>>(&item_);
  return sentence ? *sentence : nullptr;
}

QDateTime Saved::date() const {
  if (const auto word = asWord()) return word->lastCapturedAt;
  return asSentence()->createdAt;
}

QString Saved::key() const {
  if (const auto word = asWord()) return QStringLiteral("w:") + word->lemma.toLower();
  return QStringLiteral("s:") + asSentence()->key;
}

QString Saved::text() const {
  if (const auto word = asWord()) return word->lemma;
  return asSentence()->text;
}

std::optional<QString> Saved::gloss() const {
  const auto word = asWord();
  if (!word) return asSentence()->translation;
  const auto senses = word->senses();
  if (!senses.isEmpty()) {
    const QString line = senses.front().line();
    // An empty line from the first sense ends the search; the definition's meaning is used only
    // for a word with no senses.
    if (line.isEmpty()) return std::nullopt;
    return line;
  }
  if (word->definition.meaning && !word->definition.meaning->isEmpty()) return word->definition.meaning;
  return std::nullopt;
}

QSet<QString> Saved::lookupKeys() const {
  const auto word = asWord();
  if (!word) return {asSentence()->key};
  // Captured texts can differ from the lemma, so each adds its own key; texts with the same key
  // merge in the set.
  QSet<QString> keys{textKey(word->lemma)};
  for (const auto& capture : word->captures.all()) keys.insert(textKey(capture->rawText));
  return keys;
}

// Hashes the same key that operator== compares, as a hash container needs: equal items must have
// equal hashes.
size_t qHash(const Saved& saved, size_t seed) { return qHash(saved.key(), seed); }

}  // namespace dravin
