#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <type_traits>
#include <variant>

#include "platform/format/Uuid.h"

namespace dravin::store {

// The kinds of value a record field can hold.
enum class FieldType { Text, Integer, Real, Boolean, Date, Bytes, TextList };

// A field's value in memory; monostate is "absent" for optional fields.
using Value = std::variant<std::monostate, QString, qint64, double, bool, QDateTime, QByteArray, QStringList>;

// A value as SQLite holds it: NULL, INTEGER, REAL, TEXT or BLOB.
using StoredValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// How each field type is written to and read from its column. Dates are
// milliseconds since 1970 in UTC; lists of text are JSON arrays.
StoredValue toStored(FieldType type, const Value& value);
Value fromStored(FieldType type, const StoredValue& stored);
const char* sqlType(FieldType type);

// Orders two stored values as SQLite orders them (NULL first), for
// matching and sorting records whose changes are not saved yet.
int compareStored(const StoredValue& a, const StoredValue& b);

// Maps a C++ member type to its field type and to/from Value.
template <class M>
struct FieldTraits;

template <class M>
struct FieldTraits<std::optional<M>> {
  static constexpr FieldType type = FieldTraits<M>::type;
  static constexpr bool optional = true;
  static Value get(const std::optional<M>& m) { return m ? FieldTraits<M>::get(*m) : Value{}; }
  static void set(std::optional<M>& m, const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) {
      m.reset();
    } else {
      M inner{};
      FieldTraits<M>::set(inner, v);
      m = inner;
    }
  }
};

#define DRAVIN_STORE_FIELD_TRAITS(CppType, Field, Variant)                                  \
  template <>                                                                               \
  struct FieldTraits<CppType> {                                                             \
    static constexpr FieldType type = FieldType::Field;                                     \
    static constexpr bool optional = false;                                                 \
    static Value get(const CppType& m) { return Value{Variant(m)}; }                        \
    static void set(CppType& m, const Value& v) {                                           \
      if (const auto* p = std::get_if<Variant>(&v)) m = static_cast<CppType>(*p);           \
    }                                                                                       \
  };

DRAVIN_STORE_FIELD_TRAITS(QString, Text, QString)
DRAVIN_STORE_FIELD_TRAITS(qint64, Integer, qint64)
DRAVIN_STORE_FIELD_TRAITS(int, Integer, qint64)
DRAVIN_STORE_FIELD_TRAITS(double, Real, double)
DRAVIN_STORE_FIELD_TRAITS(bool, Boolean, bool)
DRAVIN_STORE_FIELD_TRAITS(QDateTime, Date, QDateTime)
DRAVIN_STORE_FIELD_TRAITS(QByteArray, Bytes, QByteArray)
DRAVIN_STORE_FIELD_TRAITS(QStringList, TextList, QStringList)

#undef DRAVIN_STORE_FIELD_TRAITS

// Identifiers are kept as their 36-character text; a text that is not one reads as the null id.
template <>
struct FieldTraits<QUuid> {
  static constexpr FieldType type = FieldType::Text;
  static constexpr bool optional = false;
  static Value get(const QUuid& m) { return Value{m.toString(QUuid::WithoutBraces)}; }
  static void set(QUuid& m, const Value& v) {
    if (const auto* p = std::get_if<QString>(&v)) m = readUuid(*p).value_or(QUuid());
  }
};

}  // namespace dravin::store
