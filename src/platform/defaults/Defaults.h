#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>

#include <functional>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <type_traits>

namespace dravin {

// A key of the defaults with its type and what it reads as while it is
// absent (or holds a value of another type). `T` is what reading gives: a
// value with its fallback (`{"dravin.reduceMotion", false}`), or an
// optional one where absence is itself the answer (no language chosen yet,
// no frame kept). Every key is declared once, in DefaultsKeys.h.
template <class T>
struct DefaultsKey {
  QString name;
  T fallback{};
};

// Keys made of a prefix and a part known only when they are used
// ("v2.startLevel." and a language); `pattern` names that part.
template <class T>
struct DefaultsKeyFamily {
  QString prefix;
  QString pattern;  // "<language>"
  T fallback{};

  DefaultsKey<T> operator()(const QString& part) const { return {prefix + part, fallback}; }
};

// What a key of `T` stores: `T` itself, or what an optional `T` holds.
template <class T>
struct DefaultsStoredType {
  using type = T;
};
template <class T>
struct DefaultsStoredType<std::optional<T>> {
  using type = T;
};
template <class T>
using DefaultsStored = typename DefaultsStoredType<T>::type;

// Small typed state outside the notebook: languages, streak, cursors, pauses.
// The application reads and writes it through the typed keys of
// DefaultsKeys.h; the accessors by name serve the keys' own checks and
// tests that write what another version (or a damaged file) might hold.
//
// Each value keeps its type: reading a key as another type than it was
// written with gives nothing. With a file path the store is persisted as
// JSON, rewritten atomically after every change; a file that cannot be read
// is kept aside as "<name>.corrupt-<time>" and the store starts empty. An
// entry that does not read exactly as this store writes it (an integer with
// spaces, bytes that are not base64, a date without a zone or past year
// 9999) reads as absent and stays in the file untouched until its key is
// written or removed.
// Without a path the store lives in memory only (tests).
class Defaults : public QObject {
  Q_OBJECT

 public:
  enum class Type { Text, Integer, Real, Boolean, Bytes, Date, TextList, DateList, IntegerList };

  // `keepLoading` is asked now and then while a large file loads; once it
  // says no, loading stops and nothing is ever written (`loadStopped`).
  // A file larger than `kMaxFileBytes` is not read at all: it is kept aside
  // as an unreadable one is, so the start never waits on it for long (the
  // application's own file stays far below: small values, a few lists).
  static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
  explicit Defaults(QString filePath = {}, QObject* parent = nullptr, std::function<bool()> keepLoading = {});
  ~Defaults() override;

  // The application's file, $XDG_CONFIG_HOME/Dravin/defaults.json.
  static QString defaultFilePath();

  std::optional<QString> text(const QString& key) const;
  std::optional<qint64> integer(const QString& key) const;
  std::optional<double> real(const QString& key) const;
  std::optional<bool> boolean(const QString& key) const;
  std::optional<QByteArray> bytes(const QString& key) const;
  std::optional<QDateTime> date(const QString& key) const;
  std::optional<QStringList> textList(const QString& key) const;
  std::optional<QList<QDateTime>> dateList(const QString& key) const;
  std::optional<QList<qint64>> integerList(const QString& key) const;

  void setText(const QString& key, const QString& value);
  void setInteger(const QString& key, qint64 value);
  void setReal(const QString& key, double value);
  void setBoolean(const QString& key, bool value);
  void setBytes(const QString& key, const QByteArray& value);
  void setDate(const QString& key, const QDateTime& value);
  void setTextList(const QString& key, const QStringList& value);
  void setDateList(const QString& key, const QList<QDateTime>& value);
  void setIntegerList(const QString& key, const QList<qint64>& value);

  bool contains(const QString& key) const { return values_.contains(key); }
  std::optional<Type> typeOf(const QString& key) const;
  void remove(const QString& key);
  QStringList allKeys() const;

  QString filePath() const { return path_; }
  // True when loading was stopped part way: the file is left as it is.
  bool loadStopped() const { return loadStopped_; }

  // Through a typed key: the stored value, or the key's fallback.
  template <class T>
  T value(const DefaultsKey<T>& key) const {
    if (auto stored = this->stored(key)) return *stored;
    return key.fallback;
  }
  // Only what is stored, of the key's type.
  template <class T>
  std::optional<DefaultsStored<T>> stored(const DefaultsKey<T>& key) const {
    using S = DefaultsStored<T>;
    return get<S>(key.name, typeFor<S>());
  }
  template <class T>
  void set(const DefaultsKey<T>& key, const DefaultsStored<T>& value) {
    write(key.name, value);
  }
  template <class T>
  void remove(const DefaultsKey<T>& key) {
    remove(key.name);
  }
  template <class T>
  bool contains(const DefaultsKey<T>& key) const {
    return contains(key.name);
  }

  // The type a stored value of `S` is kept as.
  template <class S>
  static constexpr Type typeFor() {
    if constexpr (std::is_same_v<S, QString>) return Type::Text;
    else if constexpr (std::is_same_v<S, qint64>) return Type::Integer;
    else if constexpr (std::is_same_v<S, double>) return Type::Real;
    else if constexpr (std::is_same_v<S, bool>) return Type::Boolean;
    else if constexpr (std::is_same_v<S, QByteArray>) return Type::Bytes;
    else if constexpr (std::is_same_v<S, QDateTime>) return Type::Date;
    else if constexpr (std::is_same_v<S, QStringList>) return Type::TextList;
    else if constexpr (std::is_same_v<S, QList<QDateTime>>) return Type::DateList;
    else {
      static_assert(std::is_same_v<S, QList<qint64>>, "not a type the defaults keep");
      return Type::IntegerList;
    }
  }
  // The type's name in the file ("text", "dateList").
  static QString typeName(Type type);

 signals:
  // After a key was set or removed; not emitted when a value is set to what it already was.
  void changed(const QString& key);

 private:
  struct Entry {
    Type type;
    QVariant value;
  };

  template <class T>
  std::optional<T> get(const QString& key, Type type) const {
    const auto it = values_.constFind(key);
    if (it == values_.constEnd() || it->type != type) return std::nullopt;
    return it->value.template value<T>();
  }
  void write(const QString& key, const QString& value) { setText(key, value); }
  void write(const QString& key, qint64 value) { setInteger(key, value); }
  void write(const QString& key, double value) { setReal(key, value); }
  void write(const QString& key, bool value) { setBoolean(key, value); }
  void write(const QString& key, const QByteArray& value) { setBytes(key, value); }
  void write(const QString& key, const QDateTime& value) { setDate(key, value); }
  void write(const QString& key, const QStringList& value) { setTextList(key, value); }
  void write(const QString& key, const QList<QDateTime>& value) { setDateList(key, value); }
  void write(const QString& key, const QList<qint64>& value) { setIntegerList(key, value); }
  void put(const QString& key, Type type, QVariant value);
  void load(const std::function<bool()>& keepLoading);
  void persist() const;

  QString path_;
  QHash<QString, Entry> values_;
  // Entries of the file that did not read (unknown type, malformed value),
  // written back byte for byte as they came until their key is set or removed.
  QHash<QString, QByteArray> unread_;
  bool loadStopped_ = false;
};

}  // namespace dravin
