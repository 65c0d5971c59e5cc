#pragma once

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace dravin {

// English lemmas from WordNet's morphology (the wordnet-base data in
// /usr/share/wordnet): the exception lists for irregular forms ("went",
// "mice", "rebuilt"), then the detachment rules of each word class, each
// result checked against the index of that word class, so that a rule only
// gives a word WordNet knows ("configured" gives "configure", never
// "figure").
//
// A form that is a word of its own keeps its form: one WordNet lists as a
// noun, verb or adverb that its sense-tagged corpus has met ("better",
// "building", "us"), and an irregular form it lists as an acronym ("led",
// since the key of "LED" is "led"), a noun in "-ics" ("statistics"), and a
// few prepositions and adjectives the rules would misread ("according",
// "outer"). Forms met only in passing ("drew", "shook") give their verb.
// A participle listed as an adjective ("configured", "hidden") or a gerund
// listed only in passing ("using") still gives its verb.
//
// The files are read once, on first use (a fifth of a second), and kept;
// lookups are hash lookups. Safe from any thread once loaded.
class WordNetLemmas {
 public:
  explicit WordNetLemmas(QString folder = QStringLiteral("/usr/share/wordnet"));

  // Whether the data files can be read.
  bool available() const;
  // The lemma of an English word (lower case), the word itself when it is a
  // word of its own; nothing when WordNet does not know it.
  std::optional<QString> lemma(const QString& word) const;
  // Whether the sense-tagged corpus met `lemma` as a verb (for an "-ing"
  // form) or a noun (for a plural) a hundred times or more for each time it
  // met `form` as a noun (counting one more):
  // then an "-ing" form or plural that a dictionary also lists as a noun is
  // that lemma's form far more often than the noun ("taking" of "take",
  // "calling" of "call"; not "listing" of "list").
  bool farMoreOftenAForm(const QString& form, const QString& lemma) const;
  // Whether WordNet lists the word (any case) as an irregular form of a
  // verb ("fed", "ground"; not the regular ones its lists spell out, such as
  // "mapping").
  bool irregularVerbForm(const QString& word) const;

 private:
  enum Class { Noun, Verb, Adjective, Adverb, ClassCount };
  struct Entry {
    int taggedSenses = 0;
    int timesTagged = 0;  // how often the sense-tagged corpus met the word in this class
    std::uint32_t firstSynset = 0;  // byte offset in the class's data file
  };
  struct Tables {
    std::unordered_map<std::string, Entry> index[ClassCount];
    std::unordered_map<std::string, std::vector<std::string>> exceptions[ClassCount];
    bool read = false;
  };
  const Tables& tables() const;
  // Adds the sense-tagged corpus's counts (cntlist.rev) to the index.
  void readTagCounts() const;
  // Whether WordNet writes the word in capitals in its first synset of a
  // class (an acronym: "LED").
  bool writtenAsAcronym(const std::string& word, int wordClass, const Entry& entry) const;

  QString folder_;
  mutable std::once_flag loaded_;
  mutable Tables tables_;
};

}  // namespace dravin
