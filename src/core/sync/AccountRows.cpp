/*
 * Converts account settings, study days and word tallies between local records and the JSON rows
 * of their tables. Constructors fill a payload from local data and toJson() writes it; fromJson()
 * reads a row, and row() or apply() brings a setting or tally back into local form. Timestamps
 * stay texts in the payloads and are parsed only at that last step.
 */
#include "core/sync/AccountRows.h"

#include "core/notebook/CEFRLevel.h"
#include "core/notebook/JsonFields.h"
#include "core/notebook/SyncClock.h"
#include "core/notebook/WordExposure.h"
#include "core/sync/NotebookRows.h"
#include "platform/store/Context.h"

namespace dravin {

// ---- account settings

AccountSettingPayload::AccountSettingPayload(const AccountSettings::Row& row, const QUuid& userID)
    : userID(userID), key(row.key), value(row.value), changedAt(SyncClock::fractional(row.changedAt)) {}

QByteArray AccountSettingPayload::toJson() const {
  return orderedJsonObject({
      {"user_id", rowIdentifier(userID)},
      {"key", key},
      {"value", value},
      {"changed_at", changedAt},
  });
}

std::optional<AccountSettingPayload> AccountSettingPayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  AccountSettingPayload row;
  row.userID = f.uuid("user_id");
  row.key = f.text("key");
  row.value = f.text("value");
  row.changedAt = f.text("changed_at");
  row.updatedAt = f.optionalText("updated_at");
  // The fields are read first and judged once here, so a bad one discards the row as a whole.
  if (!f.report(error)) return std::nullopt;
  return row;
}

std::optional<AccountSettings::Row> AccountSettingPayload::row() const {
  // fromJson() takes "changed_at" as plain text, so a malformed time first shows here.
  const auto at = SyncClock::date(changedAt);
  if (!at) return std::nullopt;
  return AccountSettings::Row{key, value, *at};
}

// ---- study days

StudyDayPayload::StudyDayPayload(const QString& day, const QUuid& userID, const QDateTime& now)
    : userID(userID), day(day), firstAt(SyncClock::fractional(now)) {}

QByteArray StudyDayPayload::toJson() const {
  return orderedJsonObject({
      {"user_id", rowIdentifier(userID)},
      {"day", day},
      {"first_at", firstAt},
  });
}

std::optional<StudyDayPayload> StudyDayPayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  StudyDayPayload row;
  row.userID = f.uuid("user_id");
  row.day = f.text("day");
  row.firstAt = f.text("first_at");
  row.updatedAt = f.optionalText("updated_at");
  if (!f.report(error)) return std::nullopt;
  return row;
}

// ---- word exposures

WordExposurePayload::WordExposurePayload(const WordExposure& tally, const QString& deviceID, const QUuid& userID)
    : userID(userID),
      deviceID(deviceID),
      word(tally.word),
      level(tally.levelRaw),
      seen(tally.seen),
      looked(tally.looked),
      lastSeen(SyncClock::fractional(tally.lastSeen)) {}

QByteArray WordExposurePayload::toJson() const {
  return orderedJsonObject({
      {"user_id", rowIdentifier(userID)},
      {"device_id", deviceID},
      {"word", word},
      {"level", level},
      {"seen", seen},
      {"looked", looked},
      {"last_seen", lastSeen},
  });
}

std::optional<WordExposurePayload> WordExposurePayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  WordExposurePayload row;
  row.userID = f.uuid("user_id");
  row.deviceID = f.text("device_id");
  row.word = f.text("word");
  row.level = f.text("level");
  row.seen = f.integer<int>("seen");
  row.looked = f.integer<int>("looked");
  row.lastSeen = f.text("last_seen");
  row.updatedAt = f.optionalText("updated_at");
  if (!f.report(error)) return std::nullopt;
  return row;
}

// Both overloads must build the same key for the same tally. This computer's tallies have no
// device id, so its "run" is "|run", while the one from device "A" is "A|run".
QString WordExposurePayload::tallyKey(const WordExposure& tally) {
  return tally.deviceID.value_or(QString()) + QLatin1Char('|') + tally.word;
}

QString WordExposurePayload::tallyKey(const QString& mine) const {
  return (deviceID == mine ? QString() : deviceID) + QLatin1Char('|') + word;
}

void WordExposurePayload::apply(store::Context& context, QHash<QString, store::Ref<WordExposure>>& existing,
                                const QString& mine) const {
  const QString key = tallyKey(mine);
  store::Ref<WordExposure> tally = existing.value(key);
  if (!tally) {
    auto made = std::make_shared<WordExposure>(word, fromRaw<CEFRLevel>(level, CEFRLevel::B1));
    // Left unset for this computer's own row, so that the new tally's key equals the one it is
    // filed under.
    if (deviceID != mine) made->deviceID = deviceID;
    made->needsPush = false;
    tally = context.insert(made);
    // Filed at once, so that a later row with the same key merges into this tally instead of
    // creating a second.
    existing.insert(key, tally);
  }
  // With 5 seen and 4 looked up locally, a row of 3 changes nothing, while a row of 7 seen and 2
  // looked up gives 7 and 4. An equal count goes on, since it may still bring more look-ups or
  // another time.
  if (seen < tally->seen) return;
  tally.edit([&](WordExposure& t) {
    t.seen = seen;
    t.looked = std::max(t.looked, looked);
    // A time that does not parse leaves the tally's own time standing, while the counts are still
    // taken.
    if (const auto at = SyncClock::date(lastSeen)) t.lastSeen = *at;
  });
}

}  // namespace dravin
