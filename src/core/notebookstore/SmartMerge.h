#pragma once

#include <QString>

#include <optional>

#include "platform/store/Record.h"

namespace dravin {

class CaptureLanguage;
class LemmaLanguages;
class LemmaTagger;
class Word;
struct DictionaryEntry;

namespace store {
class Context;
}

// The rules that keep one Word per lemma: how a selected text becomes the
// key a word is stored under, how the key is lemmatised, how the word for a
// key is found, when an expression written apart is the word written closed
// up, how a duplicate is absorbed, and how a dictionary entry is written in.
// Every operation works in the context it is given and never saves it.
class SmartMerge {
 public:
  struct Lemma {
    QString lemma;
    bool isWhole = false;  // the token spans the whole text
  };

  // The word key: trimmed, lower-cased, runs of white space made one space,
  // every apostrophe written as "'" (not "’" or "ʼ"), and every non-letter
  // cut from both ends. May be empty.
  static QString normalizedLemma(const QString& text);
  // The key after the lemma step: a one-token key of a language with lemmas
  // becomes its lemma, unless the text is a capitalised German noun.
  static QString lemmatized(const QString& key, const QString& text, const CaptureLanguage& language,
                            const LemmaLanguages& lemmas);
  static store::Ref<Word> fetchWord(const QString& lemma, store::Context& context);
  static QString caseFlippedFirstLetter(const QString& text);
  static store::Ref<Word> existingWord(const QString& lemma, store::Context& context);
  static bool writtenAsNoun(const QString& text, const CaptureLanguage& language);
  // The lower-cased lemma of the word token at the start of the text, with
  // whether that token is the whole text; nothing without a letters-only lemma.
  static std::optional<Lemma> firstLemma(const QString& text, const QString& lemmaLanguage, const LemmaTagger& tagger);
  static store::Ref<Word> adoptClosedUpExpression(const QString& key, store::Context& context,
                                                  const CaptureLanguage& language);
  // Absorbs `source` into `target` and deletes `source`, leaving a tombstone of its lemma.
  static void merge(const store::Ref<Word>& source, const store::Ref<Word>& target, store::Context& context);
  static void adoptReviewState(const Word& source, Word& target);
  // The word that now carries the key of `text` (it may be another word the
  // given one was merged into).
  static store::Ref<Word> adoptCanonicalLemma(const QString& text, const store::Ref<Word>& word,
                                              store::Context& context, const CaptureLanguage& language);
  static QString nounCapitalized(const QString& lemma, const std::optional<QString>& pos,
                                 const CaptureLanguage& language);
  static store::Ref<Word> adoptNounCapitalization(const store::Ref<Word>& word, const std::optional<QString>& pos,
                                                  store::Context& context, const CaptureLanguage& language);
  // Writes the entry into the word (or the word it was merged into, which is returned).
  static store::Ref<Word> applyDefinition(const DictionaryEntry& entry, const store::Ref<Word>& word,
                                          store::Context& context, const CaptureLanguage& language);

  // Base codes whose nouns are written with a capital letter.
  static bool capitalisesNouns(const CaptureLanguage& language);
  // Base codes whose single characters are words.
  static bool allowsSingleCharacterWords(const CaptureLanguage& language);
};

}  // namespace dravin
