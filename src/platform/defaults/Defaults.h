#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace dravin {

// Small typed state outside the notebook: languages, streak, cursors, pauses.
// Keys are the strings the rest of the system uses ("dravin.…", "v2.…").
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

  explicit Defaults(QString filePath = {}, QObject* parent = nullptr);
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

 signals:
  // After a key was set or removed; not emitted when a value is set to what it already was.
  void changed(const QString& key);

 private:
  struct Entry {
    Type type;
    QVariant value;
  };

  template <class T>
  std::optional<T> get(const QString& key, Type type) const;
  void put(const QString& key, Type type, QVariant value);
  void load();
  void persist() const;

  QString path_;
  QHash<QString, Entry> values_;
  // Entries of the file that did not read (unknown type, malformed value),
  // written back as they came until their key is set or removed.
  QJsonObject unread_;
};

}  // namespace dravin
