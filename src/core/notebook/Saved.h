#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

#include "platform/store/Record.h"

namespace dravin {

class SavedSentence;
class Word;

// One saved notebook item as lists see it: a word or a saved sentence, with
// one date, key, text and gloss, and the keys of the lookups of its text.
// Equal, and hashed, by key.
class Saved {
 public:
  static Saved word(store::Ref<Word> word);
  static Saved sentence(store::Ref<SavedSentence> sentence);

  // Exactly one is set.
  store::Ref<Word> asWord() const;
  store::Ref<SavedSentence> asSentence() const;

  QDateTime date() const;
  QString key() const;  // "w:" and the lower-cased lemma, or "s:" and the sentence's key
  QString id() const { return key(); }
  QString text() const;
  std::optional<QString> gloss() const;
  QSet<QString> lookupKeys() const;

  bool operator==(const Saved& other) const { return key() == other.key(); }

 private:
  explicit Saved(std::variant<store::Ref<Word>, store::Ref<SavedSentence>> item) : item_(std::move(item)) {}
  std::variant<store::Ref<Word>, store::Ref<SavedSentence>> item_;
};

size_t qHash(const Saved& saved, size_t seed = 0);

}  // namespace dravin
