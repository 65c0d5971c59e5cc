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
// as they come, whatever their lengths. A text longer than its field's limit
// (or a list longer than kEntries) makes the entry unreadable: it would be
// stored with the word and shown whole on its card, so it is refused, never
// cut.
struct DictionaryEntry {
  // Limits in characters (user-perceived), by what a field holds.
  struct Limits {
    // A lemma, a form, a synonym, a related term: any text the learner could
    // save (a longer one is too long to be saved).
    static constexpr qsizetype kTerm = 400;
    // An example sentence: the longest sentence the notebook keeps.
    static constexpr qsizetype kSentence = 400;
    // A meaning, a translation, a breakdown, a gloss: a short paragraph of
    // the card.
    static constexpr qsizetype kExplanation = 1000;
    static constexpr qsizetype kPronunciation = 200;
    // A part of speech or a gender.
    static constexpr qsizetype kLabel = 40;
    // Entries in each list.
    static constexpr qsizetype kEntries = 100;
  };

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
