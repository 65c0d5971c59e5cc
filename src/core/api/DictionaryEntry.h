#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace dravin {

// The dictionary's reply for a word ("v1/define"). JSON members are named
// exactly as the fields. Required members must be present and not null;
// optional ones may be missing or null and are then absent here. Members
// not listed are ignored; strings may be empty; lists of meanings are kept
// as they come, whatever their lengths.
struct DictionaryEntry {
  QString lemma;
  QString pos;  // the dictionary's abbreviation ("n.", "v.", "adj.", ...)
  QString meaning;
  QString example;
  std::optional<QString> exampleTranslation;
  std::optional<QString> pronunciation;
  std::optional<QString> gender;
  std::optional<QStringList> forms;
  QStringList synonyms;
  QStringList wordFamily;
  std::optional<QStringList> wordFamilyMeanings;
  std::optional<QStringList> collocations;
  std::optional<QStringList> collocationMeanings;
  std::optional<QString> breakdown;
  std::optional<QStringList> similar;
  std::optional<QStringList> similarNuances;

  bool operator==(const DictionaryEntry&) const = default;

  static std::optional<DictionaryEntry> fromJson(const QJsonDocument& document, QString& why);
  static std::optional<DictionaryEntry> fromJson(const QJsonObject& object, QString& why);
  // The same JSON form, absent optional members left out.
  QJsonObject toJson() const;
};

}  // namespace dravin
