/*
 * Turns a saved word's state, counts and sources into the wording and choices of the word page.
 * Every function works from its arguments and keeps no state here, so the calls need no order. The
 * multi-word test steers the chip, the note for a missing meaning and the related groups alike,
 * which keeps those three in step.
 */
#include "core/library/WordPageTexts.h"

#include "core/library/DateWords.h"
#include "core/library/LibraryTexts.h"
#include "core/notebook/Kind.h"
#include "core/review/PracticeText.h"

namespace dravin::WordPageTexts {

// The multi-word test comes first, so kindOf only parts phrases from sentences: a multi-word text
// that it calls a word still gets the phrase chip.
Chip chipOf(const Word& word) {
  if (!word.isMultiWord()) return Chip::Word;
  switch (kindOf(word.lemma)) {
    case Kind::Sentence:
    case Kind::TooLong: return Chip::Sentence;
    case Kind::Word:
    case Kind::Phrase: return Chip::Phrase;
  }
  return Chip::Phrase;
}

QString chipName(Chip chip) {
  switch (chip) {
    case Chip::Word: return QStringLiteral("Word");
    case Chip::Phrase: return QStringLiteral("Phrase");
    case Chip::Sentence: return QStringLiteral("Sentence");
  }
  return QStringLiteral("Word");
}

std::optional<QString> capturedText(int writtenCount) {
  if (writtenCount < 2) return std::nullopt;
  return QStringLiteral("Captured %1\u00D7").arg(writtenCount);
}

StateRow stateRow(const Word& word) {
  switch (word.definitionState()) {
    case DefinitionState::Ready:
      // The empty braces give the default row, Look::None without text, so a ready word with
      // senses shows no state row.
      if (!word.senseGroups().isEmpty()) return {};
      return {StateRow::Look::Note, word.isMultiWord() ? QStringLiteral("Couldn't find a meaning for this phrase")
                                                       : QStringLiteral("Couldn't read this as a word")};
    case DefinitionState::Failed: return {StateRow::Look::Failed, QStringLiteral("The meaning hasn't arrived yet")};
    case DefinitionState::Pending: return {StateRow::Look::Pending, QStringLiteral("Looking up the meaning...")};
  }
  return {StateRow::Look::Pending, QStringLiteral("Looking up the meaning...")};
}

QString dictionaryText(DictionaryLink::Site site) {
  switch (site) {
    case DictionaryLink::Site::Naver: return QStringLiteral("More in Naver Dictionary");
    case DictionaryLink::Site::Weblio: return QStringLiteral("More in Weblio");
    case DictionaryLink::Site::Youdao: return QStringLiteral("More in Youdao");
    case DictionaryLink::Site::Cambridge: return QStringLiteral("More in Cambridge Dictionary");
    case DictionaryLink::Site::Wiktionary: return QStringLiteral("More in Wiktionary");
  }
  return QStringLiteral("More in Wiktionary");
}

std::vector<RelatedGroup> relatedGroups(const Word& word) {
  std::vector<RelatedGroup> all;
  // The groups are filled first and the empty ones dropped at the end, so the order of the pushes
  // is the order shown. A single word with no synonyms but with family and collocations gives
  // "Word family", then "Collocations".
  if (word.isMultiWord()) {
    all.push_back({QStringLiteral("Similar expressions"), word.similarTerms()});
  } else {
    all.push_back({QStringLiteral("Synonyms"), word.synonymTerms()});
    all.push_back({QStringLiteral("Word family"), word.wordFamilyTerms()});
    all.push_back({QStringLiteral("Collocations"), word.collocationTerms()});
  }
  std::erase_if(all, [](const RelatedGroup& g) { return g.terms.isEmpty(); });
  return all;
}

QString fromTitle(const Word& word) {
  // A word without any recorded source falls back to practiceSource, so the title has a place to
  // name in both cases.
  if (const std::optional<Source> source = word.latestSource()) return QStringLiteral("From ") + source->shortName();
  return QStringLiteral("From ") + practiceSource(word);
}

QString firstSavedLine(const QDateTime& firstCaptured, const DateWords& dates) {
  return QStringLiteral("First saved ") + dates.format(firstCaptured, DateWords::Fields::MonthDayYear);
}

QString lookedUpLine(qint64 count) {
  // Only 1 takes the singular: 0 gives "Looked up 0 times on this computer".
  return QStringLiteral("Looked up %1 %2 on this computer").arg(count).arg(count == 1 ? "time" : "times");
}

QString deleteTitle(const QString& lemma) { return LibraryTexts::deleteTitle(lemma); }

QString deleteMessage() { return QStringLiteral("Its saves go with it. Your lookup history stays. This can't be undone."); }

}  // namespace dravin::WordPageTexts
