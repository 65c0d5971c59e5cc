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

// A 64-bit fingerprint of a value: equal for values that are stored alike
// (a null and an empty text, an invalid date and none), and different,
// but for chance, for values stored differently. Tells a changed field
// without keeping its old value.
quint64 fingerprint(const Value& value);
// The same, straight from a member, without making a Value first.
quint64 fingerprintNone();
quint64 fingerprintNumber(qint64 n);
quint64 fingerprintReal(double d);
quint64 fingerprintText(QStringView text);
quint64 fingerprintDate(const QDateTime& date);
quint64 fingerprintBytes(const QByteArray& bytes);
quint64 fingerprintTexts(const QStringList& texts);
// Folds one more fingerprint into `seed`, in order.
quint64 fingerprintCombine(quint64 seed, quint64 next);

// Maps a C++ member type to its field type and to/from Value.
template <class M>
struct FieldTraits;

template <class M>
struct FieldTraits<std::optional<M>> {
  static constexpr FieldType type = FieldTraits<M>::type;
  static constexpr bool optional = true;
  static Value get(const std::optional<M>& m) { return m ? FieldTraits<M>::get(*m) : Value{}; }
  static quint64 print(const std::optional<M>& m)
    requires requires(const M& inner) { FieldTraits<M>::print(inner); }
  {
    return m ? FieldTraits<M>::print(*m) : fingerprintNone();
  }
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

#define DRAVIN_STORE_FIELD_TRAITS(CppType, Field, Variant, Print)                           \
  template <>                                                                               \
  struct FieldTraits<CppType> {                                                             \
    static constexpr FieldType type = FieldType::Field;                                     \
    static constexpr bool optional = false;                                                 \
    static Value get(const CppType& m) { return Value{Variant(m)}; }                        \
    static quint64 print(const CppType& m) { return Print; }                                \
    static void set(CppType& m, const Value& v) {                                           \
      if (const auto* p = std::get_if<Variant>(&v)) m = static_cast<CppType>(*p);           \
    }                                                                                       \
  };

DRAVIN_STORE_FIELD_TRAITS(QString, Text, QString, fingerprintText(m))
DRAVIN_STORE_FIELD_TRAITS(qint64, Integer, qint64, fingerprintNumber(m))
DRAVIN_STORE_FIELD_TRAITS(int, Integer, qint64, fingerprintNumber(m))
DRAVIN_STORE_FIELD_TRAITS(double, Real, double, fingerprintReal(m))
DRAVIN_STORE_FIELD_TRAITS(bool, Boolean, bool, fingerprintNumber(m ? 1 : 0))
DRAVIN_STORE_FIELD_TRAITS(QDateTime, Date, QDateTime, fingerprintDate(m))
DRAVIN_STORE_FIELD_TRAITS(QByteArray, Bytes, QByteArray, fingerprintBytes(m))
DRAVIN_STORE_FIELD_TRAITS(QStringList, TextList, QStringList, fingerprintTexts(m))

#undef DRAVIN_STORE_FIELD_TRAITS

// Identifiers are kept as their 36-character text; a text that is not one reads as the null id.
template <>
struct FieldTraits<QUuid> {
  static constexpr FieldType type = FieldType::Text;
  static constexpr bool optional = false;
  static Value get(const QUuid& m) { return Value{m.toString(QUuid::WithoutBraces)}; }
  // The 128 bits tell the text apart as well, without writing it.
  static quint64 print(const QUuid& m) {
    return fingerprintNumber(qint64(m.data1) << 32 | qint64(m.data2) << 16 | m.data3) ^
           fingerprintBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(m.data4), sizeof m.data4));
  }
  static void set(QUuid& m, const Value& v) {
    if (const auto* p = std::get_if<QString>(&v)) m = readUuid(*p).value_or(QUuid());
  }
};

}  // namespace dravin::store
