#pragma once

#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "platform/store/Record.h"

namespace dravin {

class Word;

// The writing system of a gloss, so that a meaning question never mixes, say,
// Korean and English glosses. Only compared for equality.
enum class MeaningScript { Hangul, Japanese, Han, Latin, Cyrillic, Arabic, Thai, Devanagari, Other };

// The script with the most letters in `text`; any kana decides "japanese" at
// once; `other` when no letter of a listed script occurs.
MeaningScript meaningScript(const QString& text);

// The other words a question may draw its wrong options from, with what
// the makers compare read once: gloss, its script and the lemma's kind.
class ChoicePool {
 public:
  struct Entry {
    store::Ref<Word> word;
    QString gloss;
    MeaningScript script;
    int kind;  // a TextKind
  };

  explicit ChoicePool(const std::vector<store::Ref<Word>>& words);
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// A four-way question: the option texts in display order and the index of
// the right one.
struct Choices {
  QStringList options;
  int answer = 0;

  // The meaning of `word` among three glosses of other words of its language
  // written in the same script, of the same kind first. None when the word
  // has no gloss or fewer than three other distinct glosses exist.
  static std::optional<Choices> meanings(const Word& word, const std::vector<store::Ref<Word>>& pool,
                                         QRandomGenerator& random = *QRandomGenerator::global());
  static std::optional<Choices> meanings(const Word& word, const ChoicePool& pool, QRandomGenerator& random);
  // The expression `word` among other phrases and words of its language,
  // topped up with everyday stand-in words.
  static std::optional<Choices> lemmas(const Word& word, const std::vector<store::Ref<Word>>& pool,
                                       QRandomGenerator& random = *QRandomGenerator::global());
  static std::optional<Choices> lemmas(const Word& word, const ChoicePool& pool, QRandomGenerator& random);
  // The answer at a random place among the first three texts of
  // `candidates` then `extra` that are not empty and differ, ignoring case,
  // from the answer and from each other. None with fewer than three.
  static std::optional<Choices> make(const QString& answer, const QStringList& candidates, const QStringList& extra,
                                     QRandomGenerator& random);
};

// Eight everyday words per language (the same eight notions everywhere) that
// fill an expression question when the notebook holds too few other words.
namespace ReviewStandIns {

// The list of a language code: English without a code, traditional or
// simplified Chinese for zh and yue codes by "Hant", else by base code;
// empty for a language without a list.
QStringList list(const std::optional<QString>& code);
// Up to `limit` words of the word's language not in `excluding` (lower-cased
// texts), in a random order.
QStringList words(const Word& word, const QSet<QString>& excluding, int limit, QRandomGenerator& random);

}  // namespace ReviewStandIns

// A uniform shuffle through the given generator.
template <class T>
void shuffle(std::vector<T>& items, QRandomGenerator& random) {
  for (size_t i = items.size(); i > 1; --i) {
    const size_t j = size_t(random.bounded(quint32(i)));
    std::swap(items[i - 1], items[j]);
  }
}
void shuffle(QStringList& items, QRandomGenerator& random);

}  // namespace dravin
