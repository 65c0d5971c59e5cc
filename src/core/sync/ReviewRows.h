#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

#include "platform/store/Record.h"

namespace dravin {

class ReviewTrack;
class StoredReflection;

namespace store {
class Context;
}

// A review track's change text: step, due time and last review time in
// whole seconds, joined by "|" ("2|1741944413|" when never reviewed). The
// key is not part of it.
QString syncFingerprint(const ReviewTrack& track);
bool needsPush(const ReviewTrack& track);

// A row of "review_tracks", keyed by the account and the item's key.
struct TrackPayload {
  QUuid userID;
  QString key;
  int step = 0;
  QString dueAt;
  std::optional<QString> lastAt;
  std::optional<QString> updatedAt;  // the backend's; read only

  TrackPayload() = default;
  TrackPayload(const ReviewTrack& track, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<TrackPayload> fromJson(const QJsonValue& json, QString* error = nullptr);

  // Merges a pulled row: the track reviewed last wins, the row at a tie
  // and over a track never reviewed. A row whose due time does not read
  // changes nothing. A track that wins here keeps its values and takes the
  // row's change text as the one last agreed, so that it is sent back even
  // if it was clean: the account must not keep the older schedule. Does
  // not save, and does not add to `existing`.
  void apply(store::Context& context, const QHash<QString, store::Ref<ReviewTrack>>& existing) const;
};

// A reflection's change text: the takeaway, the apply-check time in whole
// seconds, the applied answer and the grasp, joined by "|" ("|||" for none).
QString syncFingerprint(const StoredReflection& reflection);
bool needsPush(const StoredReflection& reflection);

// A row of "reflections", keyed by its id. Read forgivingly: beyond the two
// identifiers, a missing or null key takes its empty value.
struct ReflectionPayload {
  QUuid id;
  QUuid userID;
  std::optional<QUuid> readingID;
  QString createdAt;
  QString question;
  QString answer;
  std::optional<QString> takeaway;
  QString subject;
  std::optional<QString> applyCheckDue;
  std::optional<QString> applied;
  std::optional<QString> grasp;
  bool spoken = false;
  std::optional<QString> updatedAt;

  ReflectionPayload() = default;
  ReflectionPayload(const StoredReflection& reflection, const QUuid& userID);

  QByteArray toJson() const;
  static std::optional<ReflectionPayload> fromJson(const QJsonValue& json, QString* error = nullptr);

  // Merges a pulled row. A reflection with unsent changes stays as it is; a
  // clean one takes the four values of the change text; a new one is made
  // from the whole row. The merged reflection is clean. Does not save, and
  // does not add to `existing`.
  void apply(store::Context& context, const QHash<QUuid, store::Ref<StoredReflection>>& existing) const;
};

}  // namespace dravin
