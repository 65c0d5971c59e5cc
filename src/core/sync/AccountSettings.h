#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace dravin {

class Defaults;

// The settings that follow the learner's account from computer to computer
// (the two languages, the streak goal, the level marks): each lives in a
// defaults key of its own, owned by its feature, and is a row of the
// account's "account_settings" table. This applies rows read from the
// account by each setting's rule and remembers, per setting, the value last
// agreed with the account ("account.settings.agreed"), so that a later
// change here is told from one that came from the account.
class AccountSettings : public QObject {
  Q_OBJECT

 public:
  enum class Merge {
    Latest,   // the newer change wins
    Highest,  // the greater value wins (level marks only ever rise)
  };

  struct Field {
    QString key;          // the setting's name in the account ("language.learning")
    QString defaultsKey;  // where this computer keeps it
    Merge merge = Merge::Latest;
    bool operator==(const Field&) const = default;
  };

  struct Row {
    QString key;
    QString value;
    QDateTime changedAt;
    bool operator==(const Row&) const = default;
  };

  static constexpr const char* kLearningLanguage = "language.learning";
  static constexpr const char* kMeaningLanguage = "language.meaning";
  static constexpr const char* kStreakGoal = "streak.goal";
  // A setting key is at most this long (user-perceived characters).
  static constexpr qsizetype kMaxKeyLength = 80;
  // A local text value longer than this is no value to share.
  static constexpr qsizetype kMaxValueLength = 64;

  explicit AccountSettings(Defaults& defaults, QObject* parent = nullptr);

  // The setting of a key; none for a key that names no setting. A level
  // mark's key names its language and skill ("levelMark.es.reading"): its
  // defaults key is "v2." and the key, so any other form is refused.
  static std::optional<Field> field(const QString& key);
  // The settings this computer has: the two languages and the goal, then
  // its level marks in the order of their keys.
  QList<Field> fields() const;
  // This computer's value of a setting, when it has one worth sharing.
  std::optional<QString> localValue(const Field& field) const;

  // Applies rows read from the account, in order: a "latest" setting takes
  // the row's value unless the value agreed last changed later; a "highest"
  // one only a greater value. Every applied row becomes the agreed one.
  // Gives the defaults keys written, in order (and tells didChange when
  // `notify` and any were written).
  QStringList merge(const QList<Row>& rows, bool notify);

  // The settings to upload: each local value that differs from the one
  // agreed. Before this computer has pulled the account's settings once
  // (`live` false), a language or goal changes at the start of 1970, so that
  // it never wins over what the account already holds; level marks, which
  // only rise, carry `now` either way.
  QList<Row> pending(bool live, const QDateTime& now) const;

  // Whether this computer has pulled the account's settings in full; it is
  // marked once the first whole pull was merged.
  bool isLive(const QUuid& account) const;
  void markLive(const QUuid& account);
  // Forgets what was agreed with an account, that this computer was live
  // for it, and the level marks (when the notebook is wiped).
  void forget();
  // An "account_settings" row of the backend as a Row; none when its
  // "key", "value" or "changed_at" is missing or its time does not read.
  static std::optional<Row> fromPayload(const QJsonObject& payload);

 signals:
  // Settings written from the account ("dravin.accountSettingsDidChange"):
  // their defaults keys, in the order written.
  void didChange(const QStringList& keys);

 private:
  struct Agreed {
    QString value;
    QDateTime changedAt;
  };
  QHash<QString, Agreed> agreed() const;
  void setAgreed(const QHash<QString, Agreed>& map);
  void setLocal(const Field& field, const QString& value);

  Defaults& defaults_;
};

}  // namespace dravin
