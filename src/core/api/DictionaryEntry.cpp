#include "core/api/DictionaryEntry.h"

#include <QJsonArray>

namespace dravin {

namespace {

// Each field once: its JSON name and where it lives, required or optional.
// Reading and writing are both driven from these lists.
template <class V>
struct Field {
  const char* name;
  V DictionaryEntry::*required;
  std::optional<V> DictionaryEntry::*optional;
};

const Field<QString> kTextFields[] = {
    {"lemma", &DictionaryEntry::lemma, nullptr},
    {"pos", &DictionaryEntry::pos, nullptr},
    {"meaning", &DictionaryEntry::meaning, nullptr},
    {"example", &DictionaryEntry::example, nullptr},
    {"exampleTranslation", nullptr, &DictionaryEntry::exampleTranslation},
    {"pronunciation", nullptr, &DictionaryEntry::pronunciation},
    {"gender", nullptr, &DictionaryEntry::gender},
    {"breakdown", nullptr, &DictionaryEntry::breakdown},
};

const Field<QStringList> kListFields[] = {
    {"forms", nullptr, &DictionaryEntry::forms},
    {"synonyms", &DictionaryEntry::synonyms, nullptr},
    {"wordFamily", &DictionaryEntry::wordFamily, nullptr},
    {"wordFamilyMeanings", nullptr, &DictionaryEntry::wordFamilyMeanings},
    {"collocations", nullptr, &DictionaryEntry::collocations},
    {"collocationMeanings", nullptr, &DictionaryEntry::collocationMeanings},
    {"similar", nullptr, &DictionaryEntry::similar},
    {"similarNuances", nullptr, &DictionaryEntry::similarNuances},
};

std::optional<QString> convert(const QJsonValue& value, const QString*) {
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

std::optional<QStringList> convert(const QJsonValue& value, const QStringList*) {
  if (!value.isArray()) return std::nullopt;
  QStringList out;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isString()) return std::nullopt;
    out << item.toString();
  }
  return out;
}

QJsonValue toJsonValue(const QString& value) { return value; }
QJsonValue toJsonValue(const QStringList& value) { return QJsonArray::fromStringList(value); }

template <class V, size_t N>
bool readFields(const Field<V> (&fields)[N], const QJsonObject& object, DictionaryEntry& entry, QString& why) {
  for (const Field<V>& f : fields) {
    const QJsonValue value = object.value(QLatin1String(f.name));
    if (value.isUndefined() || value.isNull()) {
      if (!f.required) continue;
      why = QStringLiteral("\"%1\" is missing").arg(QLatin1String(f.name));
      return false;
    }
    std::optional<V> converted = convert(value, static_cast<const V*>(nullptr));
    if (!converted) {
      why = QStringLiteral("\"%1\" has the wrong type").arg(QLatin1String(f.name));
      return false;
    }
    if (f.required) entry.*f.required = std::move(*converted);
    else entry.*f.optional = std::move(converted);
  }
  return true;
}

template <class V, size_t N>
void writeFields(const Field<V> (&fields)[N], const DictionaryEntry& entry, QJsonObject& object) {
  for (const Field<V>& f : fields) {
    if (f.required) object.insert(QLatin1String(f.name), toJsonValue(entry.*f.required));
    else if (const auto& v = entry.*f.optional) object.insert(QLatin1String(f.name), toJsonValue(*v));
  }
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
  if (!readFields(kTextFields, object, entry, why) || !readFields(kListFields, object, entry, why)) return std::nullopt;
  return entry;
}

QJsonObject DictionaryEntry::toJson() const {
  QJsonObject object;
  writeFields(kTextFields, *this, object);
  writeFields(kListFields, *this, object);
  return object;
}

}  // namespace dravin
