#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "core/notebook/StoredCaption.h"
#include "core/notebook/StoredSection.h"
#include "platform/store/Record.h"

namespace dravin {

class StoredReading;

namespace store {
class Context;
}

// What of a reading changes on every device and so decides whether it is
// sent: section, progress in twentieths, finish and last-opened times in
// whole seconds, the difficulty answer, title, cover and topic, joined by
// "|" ("2|10|||Rain||science|90"). Plain text, compared only here.
QString syncFingerprint(const StoredReading& reading);
// Never synchronised, or changed since in one of those values.
bool needsPush(const StoredReading& reading);

// A reading's content as its "readings" row nests it under "body": written
// by the device that made the reading, with camelCase keys and absent
// values left out.
struct ReadingBody {
  QString title;
  QString kind;
  QString origin;
  std::optional<QString> sourceURL;
  std::optional<QString> fileType;
  std::optional<QString> coverURL;
  QList<StoredSection> sections;
  int totalMinutes = 0;
  std::optional<QString> targetLevel;
  std::optional<QString> taggedLevel;
  bool exploration = false;
  std::optional<QString> sourceLevel;
  std::optional<QString> topic;
  std::optional<QString> videoID;
  QList<StoredCaption> captions;
  bool captionsManual = false;
  std::optional<QString> language;
  std::optional<QString> seriesID;
  std::optional<int> part;   // only for a part of a series
  std::optional<int> parts;

  ReadingBody() = default;
  explicit ReadingBody(const StoredReading& reading);

  QByteArray toJson() const;
  static std::optional<ReadingBody> fromJson(const QJsonValue& json, QString* error = nullptr);
};

// A row of "readings", keyed by its id: the body and the progress, or a
// tombstone (deleted, no body) that removes the reading everywhere.
struct ReadingPayload {
  QUuid id;
  QUuid userID;
  bool deleted = false;
  std::optional<ReadingBody> body;
  int sectionIndex = 0;
  double sectionProgress = 0;
  std::optional<QString> finishedAt;
  std::optional<QString> difficultyFeedback;
  std::optional<QString> addedAt;
  std::optional<QString> lastOpenedAt;
  std::optional<QString> updatedAt;  // the backend's; read only

  ReadingPayload() = default;
  ReadingPayload(const StoredReading& reading, const QUuid& userID);
  static ReadingPayload tombstone(const QUuid& id, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<ReadingPayload> fromJson(const QJsonValue& json, QString* error = nullptr);

  // The fingerprint a reading has when it holds exactly this row.
  QString fingerprint(const QDateTime& openedAt) const;

  // Merges a pulled row into the local readings (`existing`, by id; a
  // reading it creates is not added). A tombstone deletes the reading and
  // every question-and-answer turn about it; a row without a body changes
  // nothing. A reading with unsent changes keeps its content and answer;
  // any other takes the row's title, cover, topic, series and answer.
  // Progress always merges forward (the further section, more progress in
  // the same one, the earlier finish, the later opening), and the reading
  // ends with the row's fingerprint, so what it has beyond the row is sent
  // back. Does not save.
  void apply(store::Context& context, const QHash<QUuid, store::Ref<StoredReading>>& existing) const;
};

}  // namespace dravin
