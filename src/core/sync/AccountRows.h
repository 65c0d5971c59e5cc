#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/sync/AccountSettings.h"
#include "platform/store/Record.h"

namespace dravin {

class WordExposure;

namespace store {
class Context;
}

// The rows of the account-level tables "account_settings", "study_days" and
// "word_exposures", by the rules of the notebook's rows (NotebookRows.h):
// every key but "updated_at" written in the table's order, timestamps as
// row texts, identifiers in upper case, a missing, null or mistyped
// required key failing the row with its reason.

// A row of "account_settings", keyed by the account and the setting.
struct AccountSettingPayload {
  QUuid userID;
  QString key;
  QString value;
  QString changedAt;
  std::optional<QString> updatedAt;

  AccountSettingPayload() = default;
  AccountSettingPayload(const AccountSettings::Row& row, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<AccountSettingPayload> fromJson(const QJsonValue& json, QString* error = nullptr);
  // The setting it carries; none when its change time does not read.
  std::optional<AccountSettings::Row> row() const;
};

// A row of "study_days", keyed by the account and the day; a day already
// stored keeps its row (and its first time).
struct StudyDayPayload {
  QUuid userID;
  QString day;  // "2025-03-14", in the learner's calendar
  QString firstAt;
  std::optional<QString> updatedAt;

  StudyDayPayload() = default;
  StudyDayPayload(const QString& day, const QUuid& userID, const QDateTime& now);

  QByteArray toJson() const;
  static std::optional<StudyDayPayload> fromJson(const QJsonValue& json, QString* error = nullptr);
};

// A row of "word_exposures": one computer's tally of a word, keyed by the
// account, the computer and the word.
struct WordExposurePayload {
  QUuid userID;
  QString deviceID;
  QString word;
  QString level;
  int seen = 0;
  int looked = 0;
  QString lastSeen;
  std::optional<QString> updatedAt;

  WordExposurePayload() = default;
  // The row of one of this computer's own tallies, under its device id.
  WordExposurePayload(const WordExposure& tally, const QString& deviceID, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<WordExposurePayload> fromJson(const QJsonValue& json, QString* error = nullptr);

  // How a tally is found: its computer ("" for this one), "|", its word.
  static QString tallyKey(const WordExposure& tally);
  QString tallyKey(const QString& mine) const;

  // Merges a pulled row into the local tallies (`existing`, by tallyKey;
  // a tally it creates is added). This computer's own rows (device id
  // `mine`) land on its own tallies. A row that has seen the word fewer
  // times changes nothing; otherwise it brings its count and time, and the
  // greater number of look-ups. A tally it creates is of the row's computer,
  // at the row's level (B1 for a level this version does not know), and is
  // not uploaded. Does not save.
  void apply(store::Context& context, QHash<QString, store::Ref<WordExposure>>& existing, const QString& mine) const;
};

}  // namespace dravin
