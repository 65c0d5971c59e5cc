/*
 * Field values are turned into what SQLite stores and back, put in SQLite's order, and reduced to
 * 64-bit fingerprints by which a change is noticed. Dates are stored as milliseconds since 1970,
 * booleans as 0 or 1 and text lists as JSON arrays. `toStored` goes by the kind of the value,
 * while `fromStored` goes by the declared field type and converts other kinds where it can, giving
 * none where it can't.
 */
#include "platform/store/Value.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

namespace dravin::store {

namespace {

// Joins several lambdas into one visitor. `std::visit` takes the exact match, so a bool does not
// end up in the qint64 lambda.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// One step of splitmix64: spreads every bit of `x` over the result.
quint64 mix(quint64 x) {
  x += 0x9e3779b97f4a7c15ULL;
  // The shifts bring high bits down, as multiplying carries changes only upwards. Unsigned
  // overflow wraps, which is intended.
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// The value is mixed before it meets the seed. With a plain xor, seed 3 with value 1 and seed 2
// with value 0 would both give 2. It also makes the order of the two count.
quint64 combine(quint64 seed, quint64 value) { return mix(seed ^ mix(value)); }

constexpr size_t kSeed = 0x5851f42d4c957f2dULL;

}  // namespace

// Each kind starts from its own seed, so that 0, "" and none differ.
quint64 fingerprintNone() { return mix(1); }
quint64 fingerprintNumber(qint64 n) { return combine(3, quint64(n)); }
quint64 fingerprintReal(double d) {
  quint64 bits = 0;
  static_assert(sizeof bits == sizeof d);
  // The bits are compared, not the number: 0.0 and -0.0 differ, and a NaN equals itself when its
  // bits are unchanged.
  std::memcpy(&bits, &d, sizeof bits);
  return combine(4, bits);
}
quint64 fingerprintText(QStringView text) { return combine(2, quint64(qHash(text, kSeed))); }
quint64 fingerprintDate(const QDateTime& date) {
  // The same instant in two time zones prints alike, and an invalid date prints as none, matching
  // what `toStored` writes for them.
  return date.isValid() ? fingerprintNumber(date.toMSecsSinceEpoch()) : fingerprintNone();
}
quint64 fingerprintBytes(const QByteArray& bytes) { return combine(5, quint64(qHash(bytes, kSeed))); }
quint64 fingerprintTexts(const QStringList& texts) {
  // The count goes in first and each text is chained onto the result, so a list in another order
  // prints differently.
  quint64 h = combine(6, quint64(texts.size()));
  for (const auto& item : texts) h = combine(h, quint64(qHash(item, kSeed)));
  return h;
}

quint64 fingerprintCombine(quint64 seed, quint64 next) { return combine(seed, next); }

quint64 fingerprint(const Value& value) {
  return std::visit(Overloaded{
                        [](std::monostate) { return fingerprintNone(); },
                        [](const QString& s) { return fingerprintText(s); },
                        [](qint64 n) { return fingerprintNumber(n); },
                        [](double d) { return fingerprintReal(d); },
                        [](bool b) { return fingerprintNumber(b ? 1 : 0); },
                        [](const QDateTime& d) { return fingerprintDate(d); },
                        [](const QByteArray& b) { return fingerprintBytes(b); },
                        [](const QStringList& list) { return fingerprintTexts(list); },
                    },
                    value);
}

// SQLite treats a column's type as a preference, so a column can still hold another kind.
// `fromStored` allows for that.
const char* sqlType(FieldType type) {
  switch (type) {
    case FieldType::Text:
    case FieldType::TextList:
      return "TEXT";
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::Date:
      return "INTEGER";
    case FieldType::Real:
      return "REAL";
    case FieldType::Bytes:
      return "BLOB";
  }
  return "BLOB";
}

StoredValue toStored(FieldType type, const Value& value) {
  return std::visit(
      Overloaded{
          [](std::monostate) -> StoredValue { return {}; },
          [](const QString& s) -> StoredValue { return s; },
          [](qint64 n) -> StoredValue { return n; },
          [](double d) -> StoredValue { return d; },
          [](bool b) -> StoredValue { return qint64(b ? 1 : 0); },
          [](const QDateTime& d) -> StoredValue {
            // An invalid date has no instant to store; as NULL it reads back as none.
            if (!d.isValid()) return {};
            return qint64(d.toMSecsSinceEpoch());
          },
          [](const QByteArray& b) -> StoredValue { return b; },
          [type](const QStringList& list) -> StoredValue {
            (void)type;
            // This must stay the text that `fromStored` tests for. Other lists take the JSON path:
            // a and b become ["a","b"].
            if (list.isEmpty()) return QStringLiteral("[]");  // most lists are empty
            return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
          },
      },
      value);
}

Value fromStored(FieldType type, const StoredValue& stored) {
  if (std::holds_alternative<std::monostate>(stored)) return {};
  switch (type) {
    case FieldType::Text:
      if (const auto* s = std::get_if<QString>(&stored)) return *s;
      if (const auto* n = std::get_if<qint64>(&stored)) return QString::number(*n);
      // This form has six significant digits: 1234567.0 reads as 1.23457e+06.
      if (const auto* d = std::get_if<double>(&stored)) return QString::number(*d);
      return {};
    case FieldType::Integer:
      if (const auto* n = std::get_if<qint64>(&stored)) return *n;
      // The fraction is cut off towards zero: 2.9 gives 2 and -2.9 gives -2.
      if (const auto* d = std::get_if<double>(&stored)) return qint64(*d);
      return {};
    case FieldType::Real:
      if (const auto* d = std::get_if<double>(&stored)) return *d;
      if (const auto* n = std::get_if<qint64>(&stored)) return double(*n);
      return {};
    case FieldType::Boolean:
      if (const auto* n = std::get_if<qint64>(&stored)) return *n != 0;
      return {};
    case FieldType::Date:
      // Only the instant is stored, so a date comes back in UTC whatever zone it was set in.
      if (const auto* n = std::get_if<qint64>(&stored)) return QDateTime::fromMSecsSinceEpoch(*n, Qt::UTC);
      if (const auto* d = std::get_if<double>(&stored)) return QDateTime::fromMSecsSinceEpoch(qint64(*d), Qt::UTC);
      return {};
    case FieldType::Bytes:
      if (const auto* b = std::get_if<QByteArray>(&stored)) return *b;
      if (const auto* s = std::get_if<QString>(&stored)) return s->toUtf8();
      return {};
    case FieldType::TextList: {
      const auto* s = std::get_if<QString>(&stored);
      if (s == nullptr) return {};
      if (*s == QLatin1String("[]")) return QStringList();  // most lists are empty
      const QJsonDocument doc = QJsonDocument::fromJson(s->toUtf8());
      // Text that is not a JSON array gives none, not an empty list.
      if (!doc.isArray()) return {};
      QStringList list;
      // An item that is not a string becomes an empty text, so the others keep their positions:
      // [1,"a"] gives two entries.
      for (const auto& item : doc.array()) list << item.toString();
      return list;
    }
  }
  return {};
}

int compareStored(const StoredValue& a, const StoredValue& b) {
  // SQLite's order: NULL, then numbers, then text (as UTF-8 bytes), then blobs.
  auto rank = [](const StoredValue& v) {
    // The cases follow the order of the alternatives in `StoredValue` and must change with it.
    // Integers and reals share a rank, so that 2 is compared with 2.5 by value.
    switch (v.index()) {
      case 0: return 0;
      case 1:
      case 2: return 1;
      case 3: return 2;
      default: return 3;
    }
  };
  const int ra = rank(a);
  const int rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (ra) {
    case 0:
      // Two NULLs count as equal here, as in sorting, although SQL's `=` does not find them so.
      return 0;
    case 1: {
      auto num = [](const StoredValue& v) {
        // Where long double is wider than double it holds each qint64 exactly. A double would
        // round 9007199254740993 to 9007199254740992 and make the two equal.
        if (const auto* n = std::get_if<qint64>(&v)) return static_cast<long double>(*n);
        return static_cast<long double>(std::get<double>(v));
      };
      return cmp(num(a), num(b));
    }
    case 2:
      // QString compares UTF-16 units, which puts U+1F600 (first unit D83D) before U+FF5E. In
      // UTF-8 their first bytes are F0 and EF, so the order is the reverse.
      return cmp(std::get<QString>(a).toUtf8(), std::get<QString>(b).toUtf8());
    default:
      return cmp(std::get<QByteArray>(a), std::get<QByteArray>(b));
  }
}

}  // namespace dravin::store
