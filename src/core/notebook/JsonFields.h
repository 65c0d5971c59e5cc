#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QList>

#include <concepts>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace dravin {

// Reads the fields of one JSON object that came from outside (a backend row,
// a stored JSON column). A required key that is missing, null or of the
// wrong type, and an optional key of the wrong type, make the object
// unreadable; the first such fault is kept as a one-line reason.
class JsonFields {
 public:
  explicit JsonFields(const QJsonValue& value);

  QString text(const char* key);
  std::optional<QString> optionalText(const char* key);
  double number(const char* key);
  // A number without a fractional part within [min, max]; one outside is a
  // fault, never cut or wrapped into the field.
  qint64 integer(const char* key, qint64 min, qint64 max);
  // Within the range of the field's type T, and of the whole numbers a JSON
  // number holds exactly (2^53 either side of zero).
  template <std::integral T = qint64>
  T integer(const char* key) {
    constexpr qint64 kExact = qint64(1) << 53;
    // Compared as numbers, not cast first: a 64-bit unsigned maximum cast
    // to qint64 would be -1 and refuse every value.
    constexpr T lowest = std::numeric_limits<T>::min();
    constexpr T highest = std::numeric_limits<T>::max();
    constexpr qint64 min = std::cmp_less(lowest, -kExact) ? -kExact : qint64(lowest);
    constexpr qint64 max = std::cmp_greater(highest, kExact) ? kExact : qint64(highest);
    return static_cast<T>(integer(key, min, max));
  }
  bool boolean(const char* key);
  QStringList textList(const char* key);
  // Exactly a UUID's 36 characters (readUuid): no braces, no text around it.
  QUuid uuid(const char* key);
  std::optional<QUuid> optionalUuid(const char* key);

  bool ok() const { return error_.isEmpty(); }
  QString error() const { return error_; }
  // Copies the fault into `error` (when given); true when there was none.
  bool report(QString* error) const;

 private:
  // The value of a key, or none when it is missing or null (a fault when required).
  std::optional<QJsonValue> value(const char* key, bool required);
  void fail(const char* key, const char* what);

  QJsonObject object_;
  QString error_;
};

}  // namespace dravin

namespace dravin {

struct JsonMember {
  const char* key;
  QJsonValue value;
  // JSON text written as it stands in place of `value` when not empty: an
  // object that keeps its own key order inside another.
  QByteArray json = {};
};

// A compact JSON object with its keys in the given order (QJsonObject sorts them).
QByteArray orderedJsonObject(std::initializer_list<JsonMember> members);
QByteArray orderedJsonObject(const std::vector<JsonMember>& members);

// A JSON list of values that have toJson().
template <class T>
QJsonArray toJsonList(const QList<T>& items) {
  QJsonArray out;
  for (const auto& item : items) out.append(item.toJson());
  return out;
}

// A JSON list of values that have fromJson(value, error); none when it is not
// a list or any element does not read.
template <class T>
std::optional<QList<T>> fromJsonList(const QJsonValue& json, QString* error = nullptr) {
  if (!json.isArray()) {
    if (error) *error = QStringLiteral("expected a JSON list");
    return std::nullopt;
  }
  QList<T> out;
  for (const QJsonValue& item : json.toArray()) {
    auto value = T::fromJson(item, error);
    if (!value) return std::nullopt;
    out.append(std::move(*value));
  }
  return out;
}

}  // namespace dravin
