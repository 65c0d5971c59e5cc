#pragma once

#include <QStringList>

#include <optional>

#include "platform/language/ApertiumAnalyser.h"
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
// - Spanish and French: Apertium's morphological analyser (`ApertiumAnalyser`),
//   which knows each form's lemma and word class. A function word
//   (article, pronoun, preposition, conjunction, adverb, numeral) and a
//   name keep their form ("la", "de"), as does a form that is a lemma of its
//   own ("mesa", not "mesar"; "fait", "été"); then an auxiliary or modal
//   ("sido": "ser", "pu": "pouvoir"); of other readings a noun comes before an
//   adjective and both before a verb form; adjectives and participles go to
//   the masculine singular ("nuevas": "nuevo", "basadas": "basado",
//   "lancée": "lancé"), other verb forms to the infinitive ("estuvieran":
//   "estar", "revient": "revenir"). A French elided word is read by the word
//   after its apostrophe ("d'un": "un"). Without the analyser, or for a word
//   it does not know, Hunspell's analysis as for German.
// - German: the strong verbs' forms and participles the dictionary lists
//   without their lemma are read by our table of strong verbs and the
//   participle's shape ("hält", "enthält": "halten", "enthalten";
//   "gespeichert": "speichern"), checked against the dictionary; then
//   Hunspell's analysis.
// - Hunspell's analysis (German, and the others without their analyser): a
//   spelling dictionary is no lemmatiser, so its readings are filtered: a reading
//   that removes a prefix is never taken ("propiedades" is no form of
//   "piedad"), nor one through a rule that derives a word of another class
//   ("aplicación" is no form of "aplicar"; its plural "aplicaciones" still
//   is one of "aplicación"); a word listed as it stands keeps its form; of
//   other readings a plural noun or an adjective wins over a verb form.
//
// A word the language's dictionary accepts never gets a lemma it does not
// ("elija" is no form of an "elijar").
//
// Each dictionary is loaded once, on first use, and kept for the life of the
// dictionaries; loading takes a tenth of a second, a lemma a few microseconds.
// Safe to use from any thread.
class HunspellLemmaTagger : public LemmaTagger {
 public:
  // Over the spelling dictionaries, WordNet's lemmas and the analysers it is
  // given (the language recogniser reads the same dictionaries); all outlive
  // the tagger.
  HunspellLemmaTagger(const SpellingDictionaries& dictionaries, const WordNetLemmas& english,
                      const ApertiumAnalysers& analysers);
  ~HunspellLemmaTagger() override;

  bool offersLemmas(const QString& language) const override;
  std::optional<QString> lemma(const QString& word, const QString& language) const override;

  // The dictionary that serves a language (its path without ".dic"), or nothing.
  std::optional<QString> dictionaryPath(const QString& language) const;

  // $DICPATH's folders, then the system's.
  static QStringList defaultFolders() { return SpellingDictionaries::defaultFolders(); }

 private:
  std::optional<QString> lemmaOfWord(const QString& word, const QString& language) const;
  std::optional<QString> spellingLemma(const QString& word, const QString& language) const;
  // Spanish and French: the analyser's reading (see the class notes);
  // nothing when there is no analyser or it does not know the word.
  std::optional<QString> analysedLemma(const QString& word, const QString& base) const;
  // German forms the dictionary lists without their lemma: strong verbs'
  // forms and participles ("hält", "gespeichert").
  std::optional<QString> germanVerbLemma(const QString& word) const;
  // A German comparative's adjective ("kürzere": "kurz").
  std::optional<QString> germanComparative(const QString& word) const;
  // An English plural of a noun, or a form of a verb in "-ize", that no
  // dictionary knows ("delimiters", "canonicalized").
  std::optional<QString> englishFormOfAnUnknownWord(const QString& word, const QString& language) const;
  // Whether the language's dictionary accepts the word.
  bool accepts(const QString& word, const QString& language) const;
  // Whether the language's spelling dictionary lists the word as it stands
  // as a noun (its entry takes the possessive).
  bool listedAsNoun(const QString& word, const QString& language) const;

  const SpellingDictionaries& dictionaries_;
  const WordNetLemmas& english_;
  const ApertiumAnalysers& analysers_;
};

}  // namespace dravin
