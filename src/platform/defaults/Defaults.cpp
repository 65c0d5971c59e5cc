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

#include "platform/logging/Log.h"

namespace dravin {

namespace {

constexpr std::array<const char*, 8> kTypeNames = {"text", "integer", "real", "boolean", "bytes", "date", "textList", "dateList"};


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
      return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case Defaults::Type::TextList:
      return QJsonArray::fromStringList(value.toStringList());
    case Defaults::Type::DateList: {
      QJsonArray dates;
      for (const auto& date : value.value<QList<QDateTime>>()) dates.append(date.toUTC().toString(Qt::ISODateWithMs));
      return dates;
    }
  }
  return {};
}

std::optional<QVariant> decode(Defaults::Type type, const QJsonValue& json) {
  switch (type) {
    case Defaults::Type::Text:
      if (json.isString()) return QVariant(json.toString());
      break;
    case Defaults::Type::Integer: {
      bool ok = false;
      const qint64 n = json.toString().toLongLong(&ok);
      if (json.isString() && ok) return QVariant(n);
      break;
    }
    case Defaults::Type::Real:
      if (json.isDouble()) return QVariant(json.toDouble());
      break;
    case Defaults::Type::Boolean:
      if (json.isBool()) return QVariant(json.toBool());
      break;
    case Defaults::Type::Bytes:
      if (json.isString()) return QVariant(QByteArray::fromBase64(json.toString().toLatin1()));
      break;
    case Defaults::Type::Date: {
      const QDateTime date = QDateTime::fromString(json.toString(), Qt::ISODateWithMs);
      if (json.isString() && date.isValid()) return QVariant(date);
      break;
    }
    case Defaults::Type::TextList:
      if (json.isArray()) {
        QStringList list;
        for (const auto& item : json.toArray()) {
          if (!item.isString()) return std::nullopt;
          list << item.toString();
        }
        return QVariant(list);
      }
      break;
    case Defaults::Type::DateList:
      if (json.isArray()) {
        QList<QDateTime> dates;
        for (const auto& item : json.toArray()) {
          const QDateTime date = QDateTime::fromString(item.toString(), Qt::ISODateWithMs);
          if (!item.isString() || !date.isValid()) return std::nullopt;
          dates << date;
        }
        return QVariant::fromValue(dates);
      }
      break;
  }
  return std::nullopt;
}

}  // namespace

Defaults::Defaults(QString filePath, QObject* parent) : QObject(parent), path_(std::move(filePath)) { load(); }

Defaults::~Defaults() = default;

QString Defaults::defaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Dravin/defaults.json");
}

template <class T>
std::optional<T> Defaults::get(const QString& key, Type type) const {
  const auto it = values_.constFind(key);
  if (it == values_.constEnd() || it->type != type) {
    return std::nullopt;
  }
  return it->value.value<T>();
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
  values_.insert(key, Entry{type, std::move(value)});
  persist();
  emit changed(key);
}

void Defaults::remove(const QString& key) {
  if (values_.remove(key) > 0) {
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
    if (!type) {
      qCWarning(lcApp, "defaults: key %s has an unknown type; skipped", qUtf8Printable(it.key()));
      continue;
    }
    const auto value = decode(*type, entry.value(QStringLiteral("value")));
    if (!value) {
      qCWarning(lcApp, "defaults: key %s holds a malformed value; skipped", qUtf8Printable(it.key()));
      continue;
    }
    values_.insert(it.key(), Entry{*type, *value});
  }
}

void Defaults::persist() const {
  if (path_.isEmpty()) return;
  QJsonObject root;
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
