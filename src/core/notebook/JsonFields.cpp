/*
 * Reads typed fields out of one JSON object, and writes objects whose keys keep a given order.
 * Each typed reader fetches through value, checks the type and hands a mismatch to fail. Once a
 * fault is held, further reads return empty defaults, so a caller can read all its fields in a row
 * and check report once, before it uses them.
 */
#include "core/notebook/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include "platform/format/Uuid.h"

namespace dravin {

JsonFields::JsonFields(const QJsonValue& value) {
  if (value.isObject()) {
    object_ = value.toObject();
  } else {
    error_ = QStringLiteral("expected a JSON object");
  }
}

void JsonFields::fail(const char* key, const char* what) {
  // An empty error_ means no fault, and the first reason is never overwritten: it names the first
  // key that failed in the order of the reads.
  if (error_.isEmpty()) error_ = QStringLiteral("\"%1\" %2").arg(QLatin1String(key), QLatin1String(what));
}

std::optional<QJsonValue> JsonFields::value(const char* key, bool required) {
  if (!error_.isEmpty()) return std::nullopt;
  // A missing key gives Undefined, which tells it apart from a null in the reason. For an optional
  // key both simply mean absent.
  const QJsonValue v = object_.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) {
    if (required) fail(key, v.isNull() ? "is null" : "is missing");
    return std::nullopt;
  }
  return v;
}

QString JsonFields::text(const char* key) {
  const auto v = value(key, true);
  if (!v) return {};
  // No early return is needed, because toString gives an empty text for a value of another type.
  if (!v->isString()) fail(key, "is not a text");
  return v->toString();
}

std::optional<QString> JsonFields::optionalText(const char* key) {
  const auto v = value(key, false);
  if (!v) return std::nullopt;
  if (!v->isString()) {
    fail(key, "is not a text");
    return std::nullopt;
  }
  return v->toString();
}

double JsonFields::number(const char* key) {
  const auto v = value(key, true);
  if (!v) return 0;
  if (!v->isDouble()) fail(key, "is not a number");
  return v->toDouble();
}

qint64 JsonFields::integer(const char* key, qint64 min, qint64 max) {
  const auto v = value(key, true);
  if (!v) return 0;
  const double d = v->toDouble();
  if (!v->isDouble() || std::trunc(d) != d) {
    fail(key, "is not a whole number");
    return 0;
  }
  // Past 2^53 a JSON number is no longer an exact whole number, and far
  // past it would not even fit a qint64.
  constexpr double kExact = 9007199254740992.0;
  // The size is tested before the casts, since casting a double that does not fit is undefined.
  // For a 32-bit int field, 3000000000 passes this first test but exceeds the maximum of
  // 2147483647 and is refused.
  if (std::abs(d) > kExact || static_cast<qint64>(d) < min || static_cast<qint64>(d) > max) {
    fail(key, "is out of range");
    return 0;
  }
  return static_cast<qint64>(d);
}

bool JsonFields::boolean(const char* key) {
  const auto v = value(key, true);
  if (!v) return false;
  if (!v->isBool()) fail(key, "is not true or false");
  return v->toBool();
}

QStringList JsonFields::textList(const char* key) {
  const auto v = value(key, true);
  if (!v) return {};
  if (!v->isArray()) {
    fail(key, "is not a list");
    return {};
  }
  QStringList out;
  for (const QJsonValue& item : v->toArray()) {
    if (!item.isString()) {
      // One wrong entry makes the whole list unreadable; the entries read before it are not
      // returned.
      fail(key, "holds an entry that is not a text");
      return {};
    }
    out.append(item.toString());
  }
  return out;
}

QUuid JsonFields::uuid(const char* key) {
  const auto v = value(key, true);
  if (!v) return {};
  const std::optional<QUuid> id = v->isString() ? readUuid(v->toString()) : std::nullopt;
  // A null UUID is a fault even when its text reads, so a null result from here always means a
  // failed read.
  if (!id || id->isNull()) {
    fail(key, "is not an identifier");
    return {};
  }
  return *id;
}

std::optional<QUuid> JsonFields::optionalUuid(const char* key) {
  const auto v = value(key, false);
  if (!v) return std::nullopt;
  const std::optional<QUuid> id = v->isString() ? readUuid(v->toString()) : std::nullopt;
  if (!id || id->isNull()) {
    fail(key, "is not an identifier");
    return std::nullopt;
  }
  return id;
}

bool JsonFields::report(QString* error) const {
  // Without a fault the caller's text is left as it was, not cleared.
  if (error && !error_.isEmpty()) *error = error_;
  return error_.isEmpty();
}

namespace {

template <class Members>
QByteArray writeOrdered(const Members& members) {
  QByteArray out("{");
  for (const auto& member : members) {
    // The buffer starts with the brace, so a size above 1 means a member was already written and a
    // comma is due.
    if (out.size() > 1) out.append(',');
    // Each part is written by QJsonDocument inside a one-element list, then unwrapped.
    const QByteArray key = QJsonDocument(QJsonArray{QString::fromUtf8(member.key)}).toJson(QJsonDocument::Compact);
    // Drops the list's brackets: ["lemma"] has 9 bytes, and the 7 from index 1 are the quoted,
    // escaped key.
    out.append(key.mid(1, key.size() - 2)).append(':');
    if (!member.json.isEmpty()) {
      // Appended unchecked, so it must already be valid JSON text.
      out.append(member.json);
      continue;
    }
    const QByteArray value = QJsonDocument(QJsonArray{member.value}).toJson(QJsonDocument::Compact);
    out.append(value.mid(1, value.size() - 2));
  }
  out.append('}');
  return out;
}

}  // namespace

QByteArray orderedJsonObject(std::initializer_list<JsonMember> members) { return writeOrdered(members); }

QByteArray orderedJsonObject(const std::vector<JsonMember>& members) { return writeOrdered(members); }

}  // namespace dravin
