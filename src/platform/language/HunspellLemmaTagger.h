#pragma once

#include <QStringList>

#include <optional>

#include "platform/language/LemmaTagger.h"
#include "platform/language/SpellingDictionaries.h"
#include "platform/language/WordNetLemmas.h"

namespace dravin {

// Lemmas from the system's language data. A language has lemmas when it is
// one whose lemmas we have measured (English, German, Spanish, French) and a
// Hunspell spelling dictionary serves it (see `SpellingDictionaries`); our
// table of irregular forms comes first. Then, by language:
//
// - English: WordNet's morphology (`WordNetLemmas`), which knows irregular
//   forms and checks every rule against its word lists, except that a
//   gerund or plural the spelling dictionary lists as a noun keeps its form
//   ("mapping", "media"); Hunspell only for words WordNet does not know
//   (function words, new coinages).
// - Others (German, Spanish, French): Hunspell's analysis. A spelling
//   dictionary is no lemmatiser, so its readings are filtered: a reading
//   that removes a prefix is never taken ("propiedades" is no form of
//   "piedad"), nor one through a rule that derives a word of another class
//   ("aplicación" is no form of "aplicar"; its plural "aplicaciones" still
//   is one of "aplicación"); a word listed as it stands keeps its form; of
//   other readings a plural noun or an adjective wins over a verb form.
//
// Each dictionary is loaded once, on first use, and kept for the life of the
// dictionaries; loading takes a tenth of a second, a lemma a few microseconds.
// Safe to use from any thread.
class HunspellLemmaTagger : public LemmaTagger {
 public:
  // Over the spelling dictionaries and WordNet's lemmas it is given (the
  // language recogniser reads the same dictionaries); both outlive the tagger.
  HunspellLemmaTagger(const SpellingDictionaries& dictionaries, const WordNetLemmas& english);
  ~HunspellLemmaTagger() override;

  bool offersLemmas(const QString& language) const override;
  std::optional<QString> lemma(const QString& word, const QString& language) const override;

  // The dictionary that serves a language (its path without ".dic"), or nothing.
  std::optional<QString> dictionaryPath(const QString& language) const;

  // $DICPATH's folders, then the system's.
  static QStringList defaultFolders() { return SpellingDictionaries::defaultFolders(); }

 private:
  std::optional<QString> spellingLemma(const QString& word, const QString& language) const;
  // Whether the language's spelling dictionary lists the word as it stands
  // as a noun (its entry takes the possessive).
  bool listedAsNoun(const QString& word, const QString& language) const;

  const SpellingDictionaries& dictionaries_;
  const WordNetLemmas& english_;
};

}  // namespace dravin
