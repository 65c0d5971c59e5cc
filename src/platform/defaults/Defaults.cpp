/*
 * Keeps typed values in a hash and mirrors them to one JSON file. The constructor loads that file:
 * FileReader cuts it into keys and raw value texts, and decode turns each text into a typed value
 * or leaves it to be kept raw in unread_. Setters go through put, which updates the hashes,
 * rewrites the whole file and then emits changed. A key is in values_ or in unread_, never in
 * both, and persist relies on that to write each key once. What encode writes has to stay readable
 * by decode, or a value is lost to its readers at the next start.
 */
#include "platform/defaults/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/format/InternetTime.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

// Indexed by the value of Defaults::Type, in both directions, so the order has to match the
// enumerators: Type::Date is 5 and names "date". These names are stored in the file; renaming one
// makes existing entries of that type unreadable.
constexpr std::array<const char*, 9> kTypeNames = {"text",  "integer",  "real",     "boolean",    "bytes",
                                                   "date",  "textList", "dateList", "integerList"};


// The match is exact and case-sensitive. An entry without a textual "type" arrives here as an
// empty name and gives nothing.
std::optional<Defaults::Type> typeFromName(const QString& name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i) {
    if (name == QLatin1String(kTypeNames[i])) {
      return static_cast<Defaults::Type>(i);
    }
  }
  return std::nullopt;
}

// Gives only the "value" part; entryText adds the type name beside it, which decode needs because
// integers, bytes, dates and text all travel as JSON strings.
QJsonValue encode(Defaults::Type type, const QVariant& value) {
  switch (type) {
    case Defaults::Type::Text:
      return value.toString();
    case Defaults::Type::Integer:
      // JSON numbers lose precision past 2^53; integers travel as text.
      return QString::number(value.toLongLong());
    case Defaults::Type::Real:
      return value.toDouble();
    case Defaults::Type::Boolean:
      return value.toBool();
    case Defaults::Type::Bytes:
      return QString::fromLatin1(value.toByteArray().toBase64());
    case Defaults::Type::Date:
      return InternetTime::write(value.toDateTime()).value_or(QString());
    case Defaults::Type::TextList:
      return QJsonArray::fromStringList(value.toStringList());
    case Defaults::Type::IntegerList: {
      QJsonArray numbers;
      for (qint64 n : value.value<QList<qint64>>()) numbers.append(QString::number(n));
      return numbers;
    }
    case Defaults::Type::DateList: {
      QJsonArray dates;
      for (const auto& date : value.value<QList<QDateTime>>()) dates.append(InternetTime::write(date).value_or(QString()));
      return dates;
    }
  }
  return {};
}

// An integer exactly as encode writes it: an optional "-" and decimal
// digits, nothing around them, within the range of qint64.
std::optional<qint64> readInteger(const QJsonValue& json) {
  if (!json.isString()) return std::nullopt;
  const QString text = json.toString();
  // Skips the sign, so that the next check refuses both an empty text and a lone "-".
  const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  if (text.size() == first) return std::nullopt;
  // toLongLong alone is more lenient: it would take " 12" or "+12", which encode never writes.
  for (qsizetype i = first; i < text.size(); ++i) {
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
  }
  // Only the range is left to check: "9223372036854775807" reads, while "9223372036854775808" is
  // one too many and clears ok.
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// Bytes exactly as encode writes them: standard base64 with its padding.
std::optional<QByteArray> readBytes(const QJsonValue& json) {
  if (!json.isString()) return std::nullopt;
  const QString text = json.toString();
  // Has to come before toLatin1, which replaces characters it cannot hold and would hide them from
  // the decoder.
  for (const QChar c : text) {
    if (c.unicode() > 0x7f) return std::nullopt;
  }
  const QByteArray encoded = text.toLatin1();
  // For example, "QR==" decodes to the single byte 0x41, but that byte encodes as "QQ==", so the
  // comparison below refuses it.
  auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
  // Only the one text that writes these bytes: no missing padding, no
  // stray bits in the last character.
  if (!decoded || decoded.decoded.toBase64() != encoded) return std::nullopt;
  return std::move(decoded.decoded);
}

std::optional<QDateTime> readDate(const QJsonValue& json) {
  if (!json.isString()) return std::nullopt;
  return InternetTime::read(json.toString());
}

// Has the same shape as readInteger and readDate so that readList can take it as its item reader.
std::optional<QString> readText(const QJsonValue& json) {
  if (!json.isString()) return std::nullopt;
  return json.toString();
}

// An array whose every item reads with `read`; one item that does not
// makes the whole list unreadable.
template <class T>
std::optional<QVariant> readList(const QJsonValue& json, std::optional<T> (*read)(const QJsonValue&)) {
  // An empty array is a stored empty list, not an absent value.
  if (!json.isArray()) return std::nullopt;
  QList<T> items;
  for (const auto& item : json.toArray()) {
    std::optional<T> value = read(item);
    if (!value) return std::nullopt;
    items << std::move(*value);
  }
  return QVariant::fromValue(items);
}

// Nothing is converted between JSON types: the number 1 is not a boolean, and an integer written
// as the bare number 5 instead of "5" is refused. A refused value breaks out of the switch to the
// final nullopt, and load then keeps the entry unread.
std::optional<QVariant> decode(Defaults::Type type, const QJsonValue& json) {
  switch (type) {
    case Defaults::Type::Text:
      if (const auto text = readText(json)) return QVariant(*text);
      break;
    case Defaults::Type::Integer:
      if (const auto n = readInteger(json)) return QVariant(*n);
      break;
    case Defaults::Type::Real:
      if (json.isDouble()) return QVariant(json.toDouble());
      break;
    case Defaults::Type::Boolean:
      if (json.isBool()) return QVariant(json.toBool());
      break;
    case Defaults::Type::Bytes:
      if (auto bytes = readBytes(json)) return QVariant(std::move(*bytes));
      break;
    case Defaults::Type::Date:
      if (const auto date = readDate(json)) return QVariant(*date);
      break;
    case Defaults::Type::TextList:
      return readList(json, readText);
    case Defaults::Type::IntegerList:
      return readList(json, readInteger);
    case Defaults::Type::DateList:
      return readList(json, readDate);
  }
  return std::nullopt;
}

// The file read in one pass: the members of its top-level object, each
// with its value's text exactly as it stands, so that an entry this version
// does not read is written back byte for byte. Strict JSON; nesting deeper
// than a few hundred levels is refused.
class FileReader {
 public:
  // Holds pointers into the caller's buffer, so the bytes must outlive the reader. The reader
  // moves forward only and serves for one pass.
  explicit FileReader(const QByteArray& bytes) : p_(bytes.constData()), end_(bytes.constData() + bytes.size()) {}

  // Calls `member(key, value)` for each member; false when the text is not
  // one JSON object, or when `member` returns false (stopped).
  bool members(const std::function<bool(QString, QByteArray)>& member, bool* stopped) {
    space();
    if (!take('{')) return false;
    space();
    // An empty object is a valid file with no members.
    if (take('}')) return atEnd();
    for (;;) {
      QString key;
      if (!string(&key)) return false;
      space();
      if (!take(':')) return false;
      space();
      // Marked after the whitespace, and value() stops right behind the value, so for `"a" : 12 ,`
      // the raw text is just `12`.
      const char* from = p_;
      if (!value(0)) return false;
      const QByteArray raw(from, p_ - from);
      // Members are handed over as they are read, repeated keys included, so an error further on
      // leaves the earlier ones already delivered; the caller has to discard them.
      if (!member(std::move(key), raw)) {
        *stopped = true;
        return false;
      }
      space();
      // A comma must be followed by another key: in `{"a":1,}` the next round finds "}" where a
      // string should start and fails.
      if (take(',')) {
        space();
        continue;
      }
      if (take('}')) return atEnd();
      return false;
    }
  }

 private:
  // Bounds the recursion of value(), and with it the stack. A member's own value is at depth 0; a
  // value inside 256 containers still reads, one inside 257 is refused.
  static constexpr int kDepth = 256;

  bool atEnd() {
    space();
    return p_ == end_;
  }
  void space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
  }
  bool take(char c) {
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  // Does not look at what follows the word. In "truex" it accepts "true", and the caller then
  // fails on the "x" where it expects a comma or a closing bracket.
  bool literal(const char* word) {
    const qsizetype n = qsizetype(std::strlen(word));
    if (end_ - p_ < n || std::memcmp(p_, word, size_t(n)) != 0) return false;
    p_ += n;
    return true;
  }
  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  // A string; its decoded text goes to `out` when given.
  bool string(QString* out) {
    if (!take('"')) return false;
    // Start of the plain bytes not yet copied to `out`. They are decoded as whole runs, cut only
    // at a quote or a backslash, so a multi-byte UTF-8 character is not split.
    const char* run = p_;
    auto flush = [&] {
      if (out && p_ > run) out->append(QString::fromUtf8(run, p_ - run));
    };
    while (p_ < end_) {
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        flush();
        ++p_;
        return true;
      }
      // JSON allows control characters in a string only as escapes.
      if (c < 0x20) return false;
      if (c != '\\') {
        ++p_;
        continue;
      }
      flush();
      // The backslash and the character after it must both be there before p_[1] is read.
      if (end_ - p_ < 2) return false;
      const char e = p_[1];
      p_ += 2;
      char16_t unit = 0;
      switch (e) {
        case '"': unit = u'"'; break;
        case '\\': unit = u'\\'; break;
        case '/': unit = u'/'; break;
        case 'b': unit = u'\b'; break;
        case 'f': unit = u'\f'; break;
        case 'n': unit = u'\n'; break;
        case 'r': unit = u'\r'; break;
        case 't': unit = u'\t'; break;
        case 'u': {
          if (end_ - p_ < 4) return false;
          int code = 0;
          // Builds the code unit digit by digit: for 00e9 the last two steps give 14, then 14 * 16
          // + 9 = 233. Characters beyond 16 bits come as two escapes, whose units are appended one
          // after the other and form a surrogate pair.
          for (int i = 0; i < 4; ++i) {
            const int digit = hex(p_[i]);
            if (digit < 0) return false;
            code = code * 16 + digit;
          }
          p_ += 4;
          unit = char16_t(code);
          break;
        }
        default:
          return false;
      }
      if (out) out->append(QChar(unit));
      // The next plain run starts behind the escape, so its raw bytes are not copied as well.
      run = p_;
    }
    return false;
  }
  bool digits() {
    const char* from = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ > from;
  }
  bool number() {
    take('-');
    // Nothing may follow a leading zero but a fraction or an exponent. "012" ends here after the
    // "0", and the caller fails on the "1".
    if (take('0')) {
    } else if (!digits()) {
      return false;
    }
    if (take('.') && !digits()) return false;
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }
  bool value(int depth) {
    // The end check also guards the read of *p_ below.
    if (depth > kDepth || p_ >= end_) return false;
    switch (*p_) {
      case '"':
        // Nested strings are only checked, not decoded, since the caller keeps the raw text.
        return string(nullptr);
      case '{': {
        ++p_;
        space();
        if (take('}')) return true;
        for (;;) {
          if (!string(nullptr)) return false;
          space();
          if (!take(':')) return false;
          space();
          if (!value(depth + 1)) return false;
          space();
          if (take('}')) return true;
          if (!take(',')) return false;
          space();
        }
      }
      case '[': {
        ++p_;
        space();
        if (take(']')) return true;
        for (;;) {
          if (!value(depth + 1)) return false;
          space();
          if (take(']')) return true;
          if (!take(',')) return false;
          space();
        }
      }
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      // Anything else must be a number; a stray character fails there for want of a digit.
      default:
        return number();
    }
  }

  const char* p_;
  const char* end_;
};

// `text` as a JSON string.
void appendString(QByteArray& out, const QString& text) {
  out += '"';
  const QByteArray utf8 = text.toUtf8();
  for (const char c : utf8) {
    // Plain char may be signed; without the cast, UTF-8 bytes from 0x80 up would be negative and
    // taken for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      // The two hex digits are the byte's halves: 0x1f gives 1 and 15, written as "1f".
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// One entry as this version writes it: {"type":...,"value":...}.
QByteArray entryText(Defaults::Type type, const QVariant& value) {
  QByteArray out = "{\"type\":\"";
  out += kTypeNames[static_cast<size_t>(type)];
  out += "\",\"value\":";
  // A JSON document holds an array or an object at the top, not a bare value, so the value is
  // wrapped in an array and the brackets are cut off again: `["5"]` has 5 characters, and mid(1,
  // 3) leaves `"5"`.
  const QByteArray wrapped = QJsonDocument(QJsonArray{encode(type, value)}).toJson(QJsonDocument::Compact);
  out += wrapped.mid(1, wrapped.size() - 2);
  out += '}';
  return out;
}

}  // namespace

// Loads before returning, so no listener can be connected yet; load emits nothing, and values are
// there from the first read.
Defaults::Defaults(QString filePath, QObject* parent, std::function<bool()> keepLoading)
    : QObject(parent), path_(std::move(filePath)) {
  load(keepLoading);
}

// Nothing is left to flush: put and remove write as they go.
Defaults::~Defaults() = default;

QString Defaults::typeName(Type type) { return QString::fromLatin1(kTypeNames[static_cast<size_t>(type)]); }

QString Defaults::defaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Dravin/defaults.json");
}

// In each getter the C++ type and the Type go together; they have to match what the setter and
// decode place in the variant.
std::optional<QString> Defaults::text(const QString& key) const { return get<QString>(key, Type::Text); }
std::optional<qint64> Defaults::integer(const QString& key) const { return get<qint64>(key, Type::Integer); }
std::optional<double> Defaults::real(const QString& key) const { return get<double>(key, Type::Real); }
std::optional<bool> Defaults::boolean(const QString& key) const { return get<bool>(key, Type::Boolean); }
std::optional<QByteArray> Defaults::bytes(const QString& key) const { return get<QByteArray>(key, Type::Bytes); }
std::optional<QDateTime> Defaults::date(const QString& key) const { return get<QDateTime>(key, Type::Date); }
std::optional<QStringList> Defaults::textList(const QString& key) const { return get<QStringList>(key, Type::TextList); }
std::optional<QList<QDateTime>> Defaults::dateList(const QString& key) const {
  return get<QList<QDateTime>>(key, Type::DateList);
}
std::optional<QList<qint64>> Defaults::integerList(const QString& key) const {
  return get<QList<qint64>>(key, Type::IntegerList);
}

void Defaults::setText(const QString& key, const QString& value) { put(key, Type::Text, value); }
void Defaults::setInteger(const QString& key, qint64 value) { put(key, Type::Integer, QVariant(value)); }
void Defaults::setReal(const QString& key, double value) { put(key, Type::Real, value); }
void Defaults::setBoolean(const QString& key, bool value) { put(key, Type::Boolean, value); }
void Defaults::setBytes(const QString& key, const QByteArray& value) { put(key, Type::Bytes, value); }
void Defaults::setDate(const QString& key, const QDateTime& value) {
  // Dates are kept to the millisecond, in UTC, so a stored date reads back equal.
  put(key, Type::Date, QDateTime::fromMSecsSinceEpoch(value.toMSecsSinceEpoch(), Qt::UTC));
}
void Defaults::setTextList(const QString& key, const QStringList& value) { put(key, Type::TextList, value); }
void Defaults::setIntegerList(const QString& key, const QList<qint64>& value) {
  put(key, Type::IntegerList, QVariant::fromValue(value));
}
// Normalised as in setDate, so that put compares like with like.
void Defaults::setDateList(const QString& key, const QList<QDateTime>& value) {
  QList<QDateTime> dates;
  for (const auto& date : value) dates << QDateTime::fromMSecsSinceEpoch(date.toMSecsSinceEpoch(), Qt::UTC);
  put(key, Type::DateList, QVariant::fromValue(dates));
}

// A key kept unread counts as absent here too.
std::optional<Defaults::Type> Defaults::typeOf(const QString& key) const {
  const auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  return it->type;
}

void Defaults::put(const QString& key, Type type, QVariant value) {
  auto it = values_.find(key);
  // The type is compared as well, because QVariant can find numbers of different types equal, and
  // a change of type has to be stored.
  if (it != values_.end() && it->type == type && it->value == value) {
    return;
  }
  // Drops the raw entry the new value replaces, which keeps the two hashes disjoint.
  unread_.remove(key);
  values_.insert(key, Entry{type, std::move(value)});
  // Written before the signal, so listeners run after the attempt. A failed write is only logged;
  // the new value stays in memory and changed is still emitted.
  persist();
  emit changed(key);
}

void Defaults::remove(const QString& key) {
  // Noted before the removal: deleting an unread entry also changes the file, though no getter
  // ever showed it.
  const bool wasUnread = unread_.contains(key);
  unread_.remove(key);
  if (values_.remove(key) > 0 || wasUnread) {
    persist();
    emit changed(key);
  }
}

// Sorted because QHash has no stable order. Unread keys are not listed.
QStringList Defaults::allKeys() const {
  QStringList keys = values_.keys();
  keys.sort();
  return keys;
}

void Defaults::load(const std::function<bool()>& keepLoading) {
  if (path_.isEmpty()) return;
  QFile file(path_);
  // A missing file is a normal first start: empty, without a warning.
  if (!file.exists()) return;
  const auto keepAside = [this](const char* why) {
    // Entries read before the error was found are dropped, so the store starts empty rather than
    // half filled. The rename frees the path for the next persist.
    values_.clear();
    unread_.clear();
    const QString aside = path_ + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QFile::rename(path_, aside);
    qCWarning(lcApp, "defaults: %s %s; kept aside as %s, starting empty", qUtf8Printable(path_), why,
              qUtf8Printable(aside));
  };
  if (file.size() > kMaxFileBytes) {
    keepAside("is larger than 8 MiB");
    return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcApp, "defaults: cannot read %s: %s", qUtf8Printable(path_), qUtf8Printable(file.errorString()));
    return;
  }
  // Read no more than the limit, should the file grow while it is read.
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  // The one byte asked for beyond the limit is what shows that the file has grown past it.
  if (bytes.size() > kMaxFileBytes) {
    file.close();
    keepAside("is larger than 8 MiB");
    return;
  }
  file.close();
  qsizetype count = 0;
  qsizetype unread = 0;
  bool stopped = false;
  const bool read = FileReader(bytes).members(
      [&](QString key, QByteArray raw) {
        // Asked at every 4096th member, so a smaller file loads without asking at all.
        if (++count % 4096 == 0 && keepLoading && !keepLoading()) return false;
        const QJsonDocument doc = QJsonDocument::fromJson(raw);
        // A value that is not an object gives an empty one here, so its type is not found and it
        // is kept unread.
        const QJsonObject entry = doc.object();
        const auto type = typeFromName(entry.value(QStringLiteral("type")).toString());
        // An entry this version cannot read (another version's, or one
        // written by hand) stays in the file as it is, until its key is
        // written or removed.
        const auto value = type ? decode(*type, entry.value(QStringLiteral("value"))) : std::nullopt;
        if (!value) {
          // When a key is repeated the last entry wins, so an earlier readable one must not stay
          // beside it; the readable branch does the same the other way round.
          values_.remove(key);
          unread_.insert(key, raw);
          ++unread;
          return true;
        }
        unread_.remove(key);
        values_.insert(key, Entry{*type, *value});
        return true;
      },
      &stopped);
  // Tested before `read`, which is false in this case too; otherwise a sound file would be set
  // aside as corrupt. loadStopped_ then keeps persist from replacing the full file with the part
  // that was loaded.
  if (stopped) {
    loadStopped_ = true;
    qCInfo(lcApp, "defaults: loading %s stopped; the file is left as it is", qUtf8Printable(path_));
    return;
  }
  if (!read) {
    keepAside("is not readable");
    return;
  }
  if (unread > 0) {
    qCWarning(lcApp, "defaults: %lld keys have an unknown type or a malformed value; kept unread",
              static_cast<long long>(unread));
  }
}

void Defaults::persist() const {
  if (path_.isEmpty() || loadStopped_) return;
  // Readable and unread keys are sorted together, so the same contents give the same bytes
  // whatever the hash order.
  QStringList keys = values_.keys();
  keys += unread_.keys();
  keys.sort();
  QByteArray out = "{";
  bool first = true;
  for (const QString& key : keys) {
    if (!first) out += ',';
    first = false;
    appendString(out, key);
    out += ':';
    const auto value = values_.constFind(key);
    out += value != values_.constEnd() ? entryText(value->type, value->value) : unread_.value(key);
  }
  out += '}';
  // QSaveFile does not create missing directories.
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile file(path_);
  // The data goes to a temporary file that replaces the old one only in commit, so a failure at
  // any of these steps leaves the previous file in place.
  if (!file.open(QIODevice::WriteOnly) || file.write(out) < 0 || !file.commit()) {
    qCWarning(lcApp, "defaults: cannot write %s: %s", qUtf8Printable(path_), qUtf8Printable(file.errorString()));
  }
}

}  // namespace dravin
