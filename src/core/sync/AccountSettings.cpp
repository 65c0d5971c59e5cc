/*
 * Turns a fixed set of local defaults into key and value rows for the account, and writes rows
 * from the account back into them. A lookup by key gives each setting its defaults key and merge
 * rule. Uploads are the local values that differ from the agreed map, and merging rows updates the
 * defaults and that map together. The map and the live mark are kept in the defaults and read
 * afresh at each use, so the object caches nothing.
 */
#include "core/sync/AccountSettings.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include "core/text/Graphemes.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/format/InternetTime.h"
#include "platform/logging/Log.h"

namespace dravin {
namespace {

// The agreed map keeps its times as seconds since the start of 2001 (UTC),
// as other devices write the same key.
const QDateTime kReferenceDate = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

// Texts compare as canonically equivalent, and order by their code points
// once normalised.
QString canonical(const QString& text) { return text.normalized(QString::NormalizationForm_C); }

// A level mark's setting key: its defaults key without the leading "v2.".
QString levelMarkPrefix() { return DefaultsKeys::levelMark.prefix.mid(3); }

// "streak.goal" as the integer it is kept as: an optional sign, then digits,
// within 64 bits.
std::optional<qint64> readGoal(const QString& text) {
  // The form is checked first because toLongLong alone would also take leading white space, as in
  // " 7".
  static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
  if (!form.match(text).hasMatch()) return std::nullopt;
  bool ok = false;
  // A plus is cut off and a minus kept: "+5" gives 5, "-5" gives -5. Digits beyond 64 bits, such
  // as "9223372036854775808", clear `ok` and give none.
  const qint64 value = (text.startsWith(QLatin1Char('+')) ? text.mid(1) : text).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

AccountSettings::AccountSettings(Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {}

std::optional<AccountSettings::Field> AccountSettings::field(const QString& key) {
  if (key == QLatin1String(kLearningLanguage)) return Field{key, DefaultsKeys::captureLanguage.name, Merge::Latest};
  if (key == QLatin1String(kMeaningLanguage)) return Field{key, DefaultsKeys::definitionLanguage.name, Merge::Latest};
  if (key == QLatin1String(kStreakGoal)) return Field{key, DefaultsKeys::streakGoal.name, Merge::Latest};
  // A key from the account becomes a defaults key here: only a language and
  // a skill may follow the prefix, never a text the defaults file would read
  // as something else.
  static const QRegularExpression mark(QRegularExpression::anchoredPattern(
      QStringLiteral("levelMark\\.[A-Za-z0-9-]+\\.(vocabulary|reading|writing|listening|speaking|overall)")));
  if (key.size() <= kMaxKeyLength && mark.match(key).hasMatch()) {
    return Field{key, DefaultsKeys::levelMark(key.mid(levelMarkPrefix().size())).name, Merge::Highest};
  }
  return std::nullopt;
}

QList<AccountSettings::Field> AccountSettings::fields() const {
  // Dereferenced unchecked: field() answers these three keys before it reaches the level mark
  // pattern.
  QList<Field> out{*field(QLatin1String(kLearningLanguage)), *field(QLatin1String(kMeaningLanguage)),
                   *field(QLatin1String(kStreakGoal))};
  QStringList marks;
  for (const QString& key : defaults_.allKeys()) {
    if (key.startsWith(DefaultsKeys::levelMark.prefix)) marks << key;
  }
  // Sorted so that the result does not depend on the order in which the defaults list their keys.
  marks.sort();
  for (const QString& key : marks) {
    // Drops "v2." to get the account's key; a defaults key that then fails the pattern is left
    // out.
    if (auto setting = field(key.mid(3))) out << *setting;
  }
  return out;
}

QList<AccountSettings::Row> AccountSettings::pending(bool live, const QDateTime& now) const {
  const QHash<QString, Agreed> map = agreed();
  QList<Row> rows;
  for (const Field& setting : fields()) {
    const auto local = localValue(setting);
    if (!local) continue;
    const auto known = map.constFind(setting.key);
    // A text that differs only in how its accents are composed is no change. A real difference is
    // offered on each call until merge() records the value as agreed.
    if (known != map.constEnd() && canonical(known->value) == canonical(*local)) continue;
    const bool current = live || setting.merge == Merge::Highest;
    rows << Row{setting.key, *local, current ? now : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)};
  }
  return rows;
}

bool AccountSettings::isLive(const QUuid& account) const {
  const auto liveFor = defaults_.value(DefaultsKeys::accountSettingsLiveFor);
  // Must build the same text as markLive(). Only one account is held, so marking another one ends
  // this one's mark.
  return liveFor && *liveFor == account.toString(QUuid::WithoutBraces).toUpper();
}

void AccountSettings::markLive(const QUuid& account) {
  defaults_.set(DefaultsKeys::accountSettingsLiveFor, account.toString(QUuid::WithoutBraces).toUpper());
}

// The languages and the goal stay in the defaults. With no agreed map left, pending() offers them
// all again.
void AccountSettings::forget() {
  defaults_.remove(DefaultsKeys::accountSettingsAgreed);
  defaults_.remove(DefaultsKeys::accountSettingsLiveFor);
  for (const QString& key : defaults_.allKeys()) {
    if (key.startsWith(DefaultsKeys::levelMark.prefix)) defaults_.remove(key);
  }
}

std::optional<QString> AccountSettings::localValue(const Field& field) const {
  if (field.key == QLatin1String(kStreakGoal)) {
    const auto goal = defaults_.integer(field.defaultsKey);
    if (!goal || *goal < 1) return std::nullopt;
    return QString::number(*goal);
  }
  const auto text = defaults_.text(field.defaultsKey);
  // 64 user-perceived characters still pass, 65 do not. To merge() such a text counts as no local
  // value, so the account's replaces it.
  if (!text || text->isEmpty() || Graphemes::count(*text) > kMaxValueLength) return std::nullopt;
  return *text;
}

// A goal goes back to an integer: "+7" is kept as 7, while "0" or "abc" leaves the present goal
// alone.
void AccountSettings::setLocal(const Field& field, const QString& value) {
  if (field.key == QLatin1String(kStreakGoal)) {
    const auto goal = readGoal(value);
    if (goal && *goal >= 1) defaults_.setInteger(field.defaultsKey, *goal);
    return;
  }
  defaults_.setText(field.defaultsKey, value);
}

QHash<QString, AccountSettings::Agreed> AccountSettings::agreed() const {
  QHash<QString, Agreed> map;
  const auto data = defaults_.value(DefaultsKeys::accountSettingsAgreed);
  // Nothing stored reads as nothing agreed: pending() then offers each local value, and merge()
  // has no earlier time to hold a row against.
  if (!data) return map;
  const QJsonDocument document = QJsonDocument::fromJson(*data);
  if (!document.isObject()) return map;
  const QJsonObject object = document.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QJsonObject entry = it.value().toObject();
    const QJsonValue value = entry.value(QLatin1String("value"));
    const QJsonValue changedAt = entry.value(QLatin1String("changedAt"));
    // One entry that does not read makes the whole map unreadable.
    if (!it.value().isObject() || !value.isString() || !changedAt.isDouble()) return {};
    map.insert(it.key(), Agreed{value.toString(),
                                kReferenceDate.addMSecs(static_cast<qint64>(changedAt.toDouble() * 1000.0))});
  }
  return map;
}

void AccountSettings::setAgreed(const QHash<QString, Agreed>& map) {
  QJsonObject object;
  for (auto it = map.begin(); it != map.end(); ++it) {
    // Times before 2001 come out negative: the start of 1970, which pending() may give, is kept as
    // -978307200.
    object.insert(it.key(), QJsonObject{{QStringLiteral("value"), it->value},
                                        {QStringLiteral("changedAt"), kReferenceDate.msecsTo(it->changedAt) / 1000.0}});
  }
  defaults_.set(DefaultsKeys::accountSettingsAgreed, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The map is read once, changed row by row and stored once, so a later row for the same key is
// judged against the earlier one. Such a key can then stand twice in the result.
QStringList AccountSettings::merge(const QList<Row>& rows, bool notify) {
  QHash<QString, Agreed> map = agreed();
  QStringList written;
  for (const Row& row : rows) {
    const auto setting = field(row.key);
    if (!setting) {
      qCInfo(lcSync) << "account setting ignored: not a setting of this version:" << row.key.left(kMaxKeyLength);
      continue;
    }
    const auto local = localValue(*setting);
    // Levels compare as text: "B1" replaces "A2", and "A1" does not.
    if (setting->merge == Merge::Highest) {
      // A greater value here stays; the account's is agreed all the same.
      if (!local || canonical(*local) < canonical(row.value)) {
        setLocal(*setting, row.value);
        written << setting->defaultsKey;
      }
    } else {
      const auto known = map.constFind(row.key);
      // Only a strictly later agreed time refuses the row; at equal times the row is applied. A
      // refused row leaves the agreed entry as it was.
      if (known != map.constEnd() && known->changedAt > row.changedAt) continue;  // an older change
      if (!local || canonical(*local) != canonical(row.value)) {
        setLocal(*setting, row.value);
        written << setting->defaultsKey;
      }
    }
    // Done even when the local value was kept. With "B2" here and "B1" in the row, "B1" becomes
    // the agreed value, so pending() still sees a difference and uploads "B2".
    map.insert(row.key, Agreed{row.value, row.changedAt});
  }
  // Stored before the signal, so that a slot calling pending() already sees the new map.
  setAgreed(map);
  if (notify && !written.isEmpty()) emit didChange(written);
  return written;
}

std::optional<AccountSettings::Row> AccountSettings::fromPayload(const QJsonObject& payload) {
  const QJsonValue key = payload.value(QLatin1String("key"));
  const QJsonValue value = payload.value(QLatin1String("value"));
  const QJsonValue changedAt = payload.value(QLatin1String("changed_at"));
  // Only the types are tested here; whether the key names a setting is left to merge().
  if (!key.isString() || !value.isString() || !changedAt.isString()) return std::nullopt;
  // A row timestamp, with or without fractional seconds.
  const auto time = InternetTime::read(changedAt.toString());
  if (!time) return std::nullopt;
  return Row{key.toString(), value.toString(), *time};
}

}  // namespace dravin
