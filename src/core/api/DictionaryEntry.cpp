/*
 * Converts a dictionary entry from and to JSON through two tables of member pointers, one for
 * texts and one for lists. Reading walks the text table and then the list table, picks a convert
 * overload by the field's type, and stops at the first field that is missing, mistyped or too
 * long, leaving the reason in `why`. Writing walks the same tables, so a field added to one of
 * them is both read and written.
 */
#include "core/api/DictionaryEntry.h"

#include <QJsonArray>

#include "core/text/Graphemes.h"

namespace dravin {

namespace {

// Each field once: its JSON name, where it lives (required or optional) and
// the longest text it may hold, in characters (for a list: each entry).
// Reading and writing are both driven from these lists.
template <class V>
struct Field {
  // In each table row exactly one of the two member pointers is non-null. The reader and writer
  // test only `required` and otherwise use `optional` unchecked, so a row with neither would
  // dereference a null member pointer.
  const char* name;
  V DictionaryEntry::*required;
  std::optional<V> DictionaryEntry::*optional;
  qsizetype maxLength;
};

using Limits = DictionaryEntry::Limits;

const Field<QString> kTextFields[] = {
    {"lemma", &DictionaryEntry::lemma, nullptr, Limits::kTerm},
    {"pos", &DictionaryEntry::pos, nullptr, Limits::kLabel},
    {"meaning", &DictionaryEntry::meaning, nullptr, Limits::kExplanation},
    {"example", &DictionaryEntry::example, nullptr, Limits::kSentence},
    {"exampleTranslation", nullptr, &DictionaryEntry::exampleTranslation, Limits::kExplanation},
    {"pronunciation", nullptr, &DictionaryEntry::pronunciation, Limits::kPronunciation},
    {"gender", nullptr, &DictionaryEntry::gender, Limits::kLabel},
    {"breakdown", nullptr, &DictionaryEntry::breakdown, Limits::kExplanation},
};

const Field<QStringList> kListFields[] = {
    {"forms", nullptr, &DictionaryEntry::forms, Limits::kTerm},
    {"synonyms", &DictionaryEntry::synonyms, nullptr, Limits::kTerm},
    {"wordFamily", &DictionaryEntry::wordFamily, nullptr, Limits::kTerm},
    {"wordFamilyMeanings", nullptr, &DictionaryEntry::wordFamilyMeanings, Limits::kExplanation},
    {"collocations", nullptr, &DictionaryEntry::collocations, Limits::kTerm},
    {"collocationMeanings", nullptr, &DictionaryEntry::collocationMeanings, Limits::kExplanation},
    {"similar", nullptr, &DictionaryEntry::similar, Limits::kTerm},
    {"similarNuances", nullptr, &DictionaryEntry::similarNuances, Limits::kExplanation},
};

// Characters are counted only when the cheap test fails. A label of 25 letters each followed by a
// combining accent has 50 UTF-16 units, over the limit of 40, but counts as 25 characters and
// fits.
bool fits(const QString& text, qsizetype maxLength) {
  // A text has at most as many characters as UTF-16 units: most need no count.
  return text.size() <= maxLength || Graphemes::count(text) <= maxLength;
}

// A text of at most `maxLength` characters, or nothing with `why` set.
std::optional<QString> text(const QJsonValue& value, const char* name, qsizetype maxLength, QString& why,
                            const char* what) {
  if (!value.isString()) {
    why = QStringLiteral("\"%1\" has the wrong type").arg(QLatin1String(name));
    return std::nullopt;
  }
  QString out = value.toString();
  if (!fits(out, maxLength)) {
    why = QStringLiteral("%1\"%2\" is longer than %3 characters")
              .arg(QLatin1String(what), QLatin1String(name))
              .arg(maxLength);
    return std::nullopt;
  }
  return out;
}

// The value, or nothing with `why` set when it has the wrong type or is too long.
std::optional<QString> convert(const QJsonValue& value, const QString*, const char* name, qsizetype maxLength,
                               QString& why) {
  return text(value, name, maxLength, why, "");
}

// The unnamed pointer only selects the overload, since C++ cannot overload on the return type; the
// caller passes null and it is never read.
std::optional<QStringList> convert(const QJsonValue& value, const QStringList*, const char* name, qsizetype maxLength,
                                   QString& why) {
  if (!value.isArray()) {
    why = QStringLiteral("\"%1\" has the wrong type").arg(QLatin1String(name));
    return std::nullopt;
  }
  const QJsonArray items = value.toArray();
  // Checked before any entry is converted, so an oversized list costs no text work. Exactly
  // kEntries entries are still accepted.
  if (items.size() > Limits::kEntries) {
    why = QStringLiteral("\"%1\" has more than %2 entries").arg(QLatin1String(name)).arg(Limits::kEntries);
    return std::nullopt;
  }
  QStringList out;
  out.reserve(items.size());
  for (const QJsonValue& item : items) {
    std::optional<QString> entry = text(item, name, maxLength, why, "an entry of ");
    // One bad entry refuses the whole list; dropping it alone would shift later entries against a
    // parallel list such as wordFamilyMeanings. The reason was already set by text().
    if (!entry) return std::nullopt;
    out << std::move(*entry);
  }
  return out;
}

QJsonValue toJsonValue(const QString& value) { return value; }
QJsonValue toJsonValue(const QStringList& value) { return QJsonArray::fromStringList(value); }

template <class V, size_t N>
bool readFields(const Field<V> (&fields)[N], const QJsonObject& object, DictionaryEntry& entry, QString& why) {
  for (const Field<V>& f : fields) {
    const QJsonValue value = object.value(QLatin1String(f.name));
    // QJsonObject::value gives Undefined for an absent name, so absent and null are treated alike:
    // an error for a required field, while an optional one keeps its initial nullopt.
    if (value.isUndefined() || value.isNull()) {
      if (!f.required) continue;
      why = QStringLiteral("\"%1\" is missing").arg(QLatin1String(f.name));
      return false;
    }
    std::optional<V> converted = convert(value, static_cast<const V*>(nullptr), f.name, f.maxLength, why);
    if (!converted) return false;
    // A required member takes the value inside the optional, an optional member the whole
    // optional. An empty string or list therefore stays present and differs from an absent one.
    if (f.required) entry.*f.required = std::move(*converted);
    else entry.*f.optional = std::move(converted);
  }
  return true;
}

template <class V, size_t N>
void writeFields(const Field<V> (&fields)[N], const DictionaryEntry& entry, QJsonObject& object) {
  for (const Field<V>& f : fields) {
    // Required fields are written even when empty, because readFields would reject an object that
    // lacks them.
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
  // The || skips the lists once a text has failed, so `why` keeps the first reason. The entry is
  // local, so a partly filled one never reaches the caller.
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
