#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/api/DictionaryLink.h"
#include "core/notebook/Word.h"

namespace dravin {

class DateWords;
class Lookup;

// What the word page shows of a saved word, apart from its widgets.
namespace WordPageTexts {

// The kind chip: "Word", "Phrase" or "Sentence" (a text that reads as a
// sentence: a final ".", "?" or "!", or eight words or more).
enum class Chip { Word, Phrase, Sentence };
Chip chipOf(const Word& word);
QString chipName(Chip chip);

// "Captured 3×" from the second capture on; none before.
std::optional<QString> capturedText(int writtenCount);

// The meaning's state row: nothing for a ready word with senses, a note for
// one without, "Try again" for a failed one, the spinner otherwise.
struct StateRow {
  enum class Look { None, Note, Failed, Pending };
  Look look = Look::None;
  QString text;
  bool operator==(const StateRow&) const = default;
};
StateRow stateRow(const Word& word);

// "More in Wiktionary", by the dictionary's site.
QString dictionaryText(DictionaryLink::Site site);

// The related-expression groups a word shows, their empty ones dropped.
struct RelatedGroup {
  QString title;
  QList<Word::GlossedTerm> terms;
};
std::vector<RelatedGroup> relatedGroups(const Word& word);

// "From <place>": the newest capture's place, else its topic or "Your notebook".
QString fromTitle(const Word& word);

// The history: "First saved Mar 5, 2026" and "Looked up 3 times on this computer".
QString firstSavedLine(const QDateTime& firstCaptured, const DateWords& dates);
QString lookedUpLine(qint64 count);

// The delete confirmation: "Delete “go”?" and what it does.
QString deleteTitle(const QString& lemma);
QString deleteMessage();

}  // namespace WordPageTexts

}  // namespace dravin
