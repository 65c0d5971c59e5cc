#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace dravin {

struct DictionaryEntry;

// What the dictionary says about a word, as the notebook keeps it: each
// member is one column of the word's row. Small lists are parallel lists of
// text (entry i of a gloss list belongs to entry i of its base list).
struct WordDefinition {
  std::optional<QString> pos;
  std::optional<QString> meaning;
  std::optional<QString> example;
  std::optional<QString> exampleTranslation;
  std::optional<QString> pronunciation;
  std::optional<QString> gender;
  std::optional<QStringList> forms;  // kept on this computer only
  QStringList synonyms;
  QStringList wordFamily;
  QStringList wordFamilyMeanings;
  QStringList collocations;
  QStringList collocationMeanings;
  std::optional<QString> breakdown;
  QStringList similarExpressions;
  QStringList similarNuances;

  bool operator==(const WordDefinition&) const = default;

  // The entry as a word keeps it: a missing gender is "" and missing lists
  // are empty; the forms stay absent when the dictionary gave none.
  static WordDefinition of(const DictionaryEntry& entry);
};

}  // namespace dravin
