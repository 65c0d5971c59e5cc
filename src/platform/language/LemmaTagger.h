#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace dravin {

// Gives the dictionary form (lemma) of words. Languages are named by codes
// such as "en-US" or "de"; a tagger either offers lemmas for a language or
// does not.
class LemmaTagger {
 public:
  // A word token of a text: its place (UTF-16 offsets, end exclusive) and its
  // lemma when the tagger knows one.
  struct Token {
    qsizetype start = 0;
    qsizetype end = 0;
    std::optional<QString> lemma;
  };

  LemmaTagger();
  virtual ~LemmaTagger();
  LemmaTagger(const LemmaTagger&) = delete;
  LemmaTagger& operator=(const LemmaTagger&) = delete;

  // Whether the tagger has lemmas for words of this language.
  virtual bool offersLemmas(const QString& language) const = 0;
  // The lemma of one word, as the dictionary writes it (case included);
  // nothing when the language has no lemmas or the word is unknown.
  virtual std::optional<QString> lemma(const QString& word, const QString& language) const = 0;

  // The first word token of the text (Unicode word boundaries, skipping
  // spaces and punctuation before it) with its lemma; nothing when the text
  // holds no word.
  std::optional<Token> firstWord(const QString& text, const QString& language) const;

 private:
  // One word break iterator per language, made on first use (building one
  // costs more than using it) and used by one caller at a time.
  struct WordBreakers;
  std::unique_ptr<WordBreakers> breakers_;
};

}  // namespace dravin
