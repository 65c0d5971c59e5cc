/*
 * Turns one dictionary entry into the columns a word keeps, copying each field and changing only
 * how absence is stored: absent gender and absent optional lists become empty values.
 */
#include "core/notebook/WordDefinition.h"

#include "core/api/DictionaryEntry.h"

namespace dravin {

WordDefinition WordDefinition::of(const DictionaryEntry& entry) {
  WordDefinition d;
  d.pos = entry.pos;
  d.meaning = entry.meaning;
  d.example = entry.example;
  d.exampleTranslation = entry.exampleTranslation;
  d.pronunciation = entry.pronunciation;
  d.gender = entry.gender.value_or(QString());
  // Assigned without a fallback: unlike the lists around it, this one is optional in the
  // definition.
  d.forms = entry.forms;
  d.synonyms = entry.synonyms;
  d.wordFamily = entry.wordFamily;
  d.wordFamilyMeanings = entry.wordFamilyMeanings.value_or(QStringList());
  d.collocations = entry.collocations.value_or(QStringList());
  d.collocationMeanings = entry.collocationMeanings.value_or(QStringList());
  d.breakdown = entry.breakdown;
  d.similarExpressions = entry.similar.value_or(QStringList());
  d.similarNuances = entry.similarNuances.value_or(QStringList());
  return d;
}

}  // namespace dravin
