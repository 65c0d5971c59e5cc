#include "core/api/DictionaryEntry.h"

#include <QJsonArray>

namespace dravin {

namespace {

// Each field once: its JSON name and where it lives. Reading and writing
// are both driven from this list.
struct TextField {
  const char* name;
  QString DictionaryEntry::*required;
  std::optional<QString> DictionaryEntry::*optional;
};
struct ListField {
  const char* name;
  QStringList DictionaryEntry::*required;
  std::optional<QStringList> DictionaryEntry::*optional;
};

const TextField kTextFields[] = {
    {"lemma", &DictionaryEntry::lemma, nullptr},
    {"pos", &DictionaryEntry::pos, nullptr},
    {"meaning", &DictionaryEntry::meaning, nullptr},
    {"example", &DictionaryEntry::example, nullptr},
    {"exampleTranslation", nullptr, &DictionaryEntry::exampleTranslation},
    {"pronunciation", nullptr, &DictionaryEntry::pronunciation},
    {"gender", nullptr, &DictionaryEntry::gender},
    {"breakdown", nullptr, &DictionaryEntry::breakdown},
};

const ListField kListFields[] = {
    {"forms", nullptr, &DictionaryEntry::forms},
    {"synonyms", &DictionaryEntry::synonyms, nullptr},
    {"wordFamily", &DictionaryEntry::wordFamily, nullptr},
    {"wordFamilyMeanings", nullptr, &DictionaryEntry::wordFamilyMeanings},
    {"collocations", nullptr, &DictionaryEntry::collocations},
    {"collocationMeanings", nullptr, &DictionaryEntry::collocationMeanings},
    {"similar", nullptr, &DictionaryEntry::similar},
    {"similarNuances", nullptr, &DictionaryEntry::similarNuances},
};

std::optional<QStringList> listOf(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  QStringList out;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isString()) return std::nullopt;
    out << item.toString();
  }
  return out;
}

}  // namespace

std::optional<DictionaryEntry> DictionaryEntry::fromJson(const QJsonDocument& document, QString& why) {
  if (!document.isObject()) {
    why = QStringLiteral("the reply is not a JSON object");
    return std::nullopt;
  }
  return fromJson(document.object(), why);
}

std::optional<DictionaryEntry> DictionaryEntry::fromJson(const QJsonObject& object, QString& why) {
  DictionaryEntry entry;
  for (const TextField& f : kTextFields) {
    const QJsonValue value = object.value(QLatin1String(f.name));
    const bool absent = value.isUndefined() || value.isNull();
    if (absent && f.required) {
      why = QStringLiteral("\"%1\" is missing").arg(QLatin1String(f.name));
      return std::nullopt;
    }
    if (absent) continue;
    if (!value.isString()) {
      why = QStringLiteral("\"%1\" is not a string").arg(QLatin1String(f.name));
      return std::nullopt;
    }
    if (f.required) entry.*f.required = value.toString();
    else entry.*f.optional = value.toString();
  }
  for (const ListField& f : kListFields) {
    const QJsonValue value = object.value(QLatin1String(f.name));
    const bool absent = value.isUndefined() || value.isNull();
    if (absent && f.required) {
      why = QStringLiteral("\"%1\" is missing").arg(QLatin1String(f.name));
      return std::nullopt;
    }
    if (absent) continue;
    std::optional<QStringList> list = listOf(value);
    if (!list) {
      why = QStringLiteral("\"%1\" is not a list of strings").arg(QLatin1String(f.name));
      return std::nullopt;
    }
    if (f.required) entry.*f.required = *list;
    else entry.*f.optional = *list;
  }
  return entry;
}

QJsonObject DictionaryEntry::toJson() const {
  QJsonObject object;
  for (const TextField& f : kTextFields) {
    if (f.required) object.insert(QLatin1String(f.name), this->*f.required);
    else if (const auto& v = this->*f.optional) object.insert(QLatin1String(f.name), *v);
  }
  for (const ListField& f : kListFields) {
    if (f.required) object.insert(QLatin1String(f.name), QJsonArray::fromStringList(this->*f.required));
    else if (const auto& v = this->*f.optional) object.insert(QLatin1String(f.name), QJsonArray::fromStringList(*v));
  }
  return object;
}

}  // namespace dravin
