#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/store/OptionalText.h"

namespace dravin {

// What the dictionary says about a word, as the notebook keeps it: each
// member is one column of the word's row. Small lists are parallel lists of
// text (entry i of a gloss list belongs to entry i of its base list).
struct WordDefinition {
  store::OptionalText pos;
  store::OptionalText meaning;
  store::OptionalText example;
  store::OptionalText exampleTranslation;
  store::OptionalText pronunciation;
  store::OptionalText gender;
  std::optional<QStringList> forms;  // kept on this computer only
  QStringList synonyms;
  QStringList wordFamily;
  QStringList wordFamilyMeanings;
  QStringList collocations;
  QStringList collocationMeanings;
  store::OptionalText breakdown;
  QStringList similarExpressions;
  QStringList similarNuances;

  bool operator==(const WordDefinition&) const = default;
};

}  // namespace dravin
