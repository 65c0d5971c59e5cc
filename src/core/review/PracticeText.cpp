/*
 * Classifies a saved text by its spaces and final mark, and picks what practice shows of a word or
 * a reading, going from the preferred source to a fallback that may be empty.
 */
#include "core/review/PracticeText.h"

#include <QCoreApplication>

#include <algorithm>

#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"

namespace dravin {

TextKind textKind(const QString& text) {
  // Read in place: this runs for every word of the notebook on every queue.
  const auto isTrimmed = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && isTrimmed(text[first])) ++first;
  while (last > first && isTrimmed(text[last - 1])) --last;
  int pieces = 0;
  bool inPiece = false;
  bool hasSpace = false;
  for (qsizetype i = first; i < last; ++i) {
    const bool space = text[i] == QLatin1Char(' ');
    hasSpace = hasSpace || space;
    // Counts the starts of runs without spaces, so doubled spaces add nothing: "take off" has two
    // pieces however wide the gap.
    if (!space && !inPiece) ++pieces;
    inPiece = !space;
  }
  // Blank text ends here as a word, so the last character read below exists.
  if (!hasSpace) return TextKind::Word;
  const QChar end = text[last - 1];
  if (end == QLatin1Char('.') || end == QLatin1Char('?') || end == QLatin1Char('!')) return TextKind::Sentence;
  return pieces < 8 ? TextKind::Phrase : TextKind::Sentence;
}

QString practiceSource(const Word& word) {
  const QStringList topics = word.topics();
  if (!topics.isEmpty()) return topics.front();
  return QCoreApplication::translate("Practice", "Your notebook");
}

QString practiceSentence(const Word& word) {
  const QStringList sentences = word.sourceSentences();
  if (!sentences.isEmpty() && !sentences.front().isEmpty()) return sentences.front();
  return word.definition.example.value_or(QString());
}

QString practiceDetail(const Word& word) {
  // The first of Word::senses() without building the list.
  if (word.definitionState() == DefinitionState::Ready && word.definition.meaning && !word.definition.meaning->isEmpty()) {
    return Word::Sense{word.definition.pos, *word.definition.meaning, false}.line();
  }
  // The added meanings and their parts of speech run in parallel by index, but the second list may
  // be shorter, so a missing entry counts as none.
  for (qsizetype i = 0; i < word.addedMeanings.size(); ++i) {
    if (word.addedMeanings[i].isEmpty()) continue;
    const QString pos = i < word.addedPOSs.size() ? word.addedPOSs[i] : QString();
    return Word::Sense{pos.isEmpty() ? std::nullopt : std::optional<QString>(pos), word.addedMeanings[i], true}.line();
  }
  // Reached by a meaning whose definition is not ready, when no added meaning has text.
  return word.definition.meaning.value_or(QString());
}

QList<StoredSection> sectionsRead(const StoredReading& reading) {
  if (reading.isFinished()) return reading.sections;
  // At index 0 the first section counts as read; index 7 of an unfinished five-section reading
  // gives all five.
  const qsizetype count = std::min<qsizetype>(std::max(reading.sectionIndex, 1), reading.sections.size());
  return reading.sections.mid(0, count);
}

}  // namespace dravin
