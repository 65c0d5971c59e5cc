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
#include <memory>

#include "platform/format/InternetTime.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

constexpr std::array<const char*, 9> kTypeNames = {"text",  "integer",  "real",     "boolean",    "bytes",
                                                   "date",  "textList", "dateList", "integerList"};


std::optional<Defaults::Type> typeFromName(const QString& name) {
  for (size_t i = 0; i < kTypeNames.size(); ++i) {
    if (name == QLatin1String(kTypeNames[i])) {
      return static_cast<Defaults::Type>(i);
    }
  }
  return std::nullopt;
}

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
  const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  if (text.size() == first) return std::nullopt;
  for (qsizetype i = first; i < text.size(); ++i) {
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
  }
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// Bytes exactly as encode writes them: standard base64 with its padding.
std::optional<QByteArray> readBytes(const QJsonValue& json) {
  if (!json.isString()) return std::nullopt;
  const QString text = json.toString();
  for (const QChar c : text) {
    if (c.unicode() > 0x7f) return std::nullopt;
  }
  const QByteArray encoded = text.toLatin1();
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

std::optional<QString> readText(const QJsonValue& json) {
  if (!json.isString()) return std::nullopt;
  return json.toString();
}

// An array whose every item reads with `read`; one item that does not
// makes the whole list unreadable.
template <class T>
std::optional<QVariant> readList(const QJsonValue& json, std::optional<T> (*read)(const QJsonValue&)) {
  if (!json.isArray()) return std::nullopt;
  QList<T> items;
  for (const auto& item : json.toArray()) {
    std::optional<T> value = read(item);
    if (!value) return std::nullopt;
    items << std::move(*value);
  }
  return QVariant::fromValue(items);
}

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

}  // namespace

Defaults::Defaults(QString filePath, QObject* parent) : QObject(parent), path_(std::move(filePath)) { load(); }

Defaults::~Defaults() = default;

QString Defaults::typeName(Type type) { return QString::fromLatin1(kTypeNames[static_cast<size_t>(type)]); }

QString Defaults::defaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Dravin/defaults.json");
}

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
void Defaults::setDateList(const QString& key, const QList<QDateTime>& value) {
  QList<QDateTime> dates;
  for (const auto& date : value) dates << QDateTime::fromMSecsSinceEpoch(date.toMSecsSinceEpoch(), Qt::UTC);
  put(key, Type::DateList, QVariant::fromValue(dates));
}

std::optional<Defaults::Type> Defaults::typeOf(const QString& key) const {
  const auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  return it->type;
}

void Defaults::put(const QString& key, Type type, QVariant value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->type == type && it->value == value) {
    return;
  }
  unread_.remove(key);
  values_.insert(key, Entry{type, std::move(value)});
  persist();
  emit changed(key);
}

void Defaults::remove(const QString& key) {
  const bool wasUnread = unread_.contains(key);
  unread_.remove(key);
  if (values_.remove(key) > 0 || wasUnread) {
    persist();
    emit changed(key);
  }
}

QStringList Defaults::allKeys() const {
  QStringList keys = values_.keys();
  keys.sort();
  return keys;
}

void Defaults::load() {
  if (path_.isEmpty()) return;
  QFile file(path_);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcApp, "defaults: cannot read %s: %s", qUtf8Printable(path_), qUtf8Printable(file.errorString()));
    return;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) {
    const QString aside = path_ + QStringLiteral(".corrupt-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QFile::rename(path_, aside);
    qCWarning(lcApp, "defaults: %s is not readable (%s); kept aside as %s, starting empty", qUtf8Printable(path_),
              qUtf8Printable(error.errorString()), qUtf8Printable(aside));
    return;
  }
  const QJsonObject root = doc.object();
  for (auto it = root.begin(); it != root.end(); ++it) {
    const QJsonObject entry = it.value().toObject();
    const auto type = typeFromName(entry.value(QStringLiteral("type")).toString());
    // An entry this version cannot read stays in the file as it is, until
    // its key is written or removed: it may be another version's.
    if (!type) {
      qCWarning(lcApp, "defaults: key %s has an unknown type; kept unread", qUtf8Printable(it.key()));
      unread_.insert(it.key(), it.value());
      continue;
    }
    const auto value = decode(*type, entry.value(QStringLiteral("value")));
    if (!value) {
      qCWarning(lcApp, "defaults: key %s holds a malformed value; kept unread", qUtf8Printable(it.key()));
      unread_.insert(it.key(), it.value());
      continue;
    }
    values_.insert(it.key(), Entry{*type, *value});
  }
}

void Defaults::persist() const {
  if (path_.isEmpty()) return;
  QJsonObject root = unread_;
  for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) {
    QJsonObject entry;
    entry.insert(QStringLiteral("type"), QLatin1String(kTypeNames[static_cast<size_t>(it->type)]));
    entry.insert(QStringLiteral("value"), encode(it->type, it->value));
    root.insert(it.key(), entry);
  }
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0 ||
      !file.commit()) {
    qCWarning(lcApp, "defaults: cannot write %s: %s", qUtf8Printable(path_), qUtf8Printable(file.errorString()));
  }
}

}  // namespace dravin
