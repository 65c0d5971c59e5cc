/*
 * Turns local readings into backend rows and merges pulled rows back into the store. Going out, a
 * StoredReading becomes a ReadingPayload around a ReadingBody, and toJson writes both; coming in,
 * fromJson checks the JSON and apply merges the result. Both directions share one fingerprint
 * format: apply stores the pulled row's fingerprint on the reading, and needsPush compares it with
 * the reading's present state.
 */
#include "core/sync/ReadingRows.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

#include "core/notebook/JsonFields.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/SyncClock.h"
#include "core/sync/NotebookRows.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

// Local readings and pulled rows both pass through here, so field order and rounding must be the
// same for the two to compare equal. Changing the format makes stored fingerprints differ, and
// their readings then count as changed. An absent optional gives the same text as an empty one.
QString fingerprintOf(int sectionIndex, double sectionProgress, const std::optional<QDateTime>& finishedAt,
                      const std::optional<QString>& difficulty, const QString& title,
                      const std::optional<QString>& cover, const std::optional<QString>& topic,
                      const QDateTime& openedAt) {
  // Progress counts in twentieths, a half away from zero.
  const double steps = std::round(sectionProgress * 20.0);
  // NaN and infinity cannot be cast to an integer, so they get a fixed word. Progress 0.52 gives
  // 10.4 and so "10", 0.54 gives 10.8 and so "11"; a move within one step is no change.
  const QString progress = std::isfinite(steps) ? QString::number(static_cast<qint64>(steps)) : QStringLiteral("nan");
  return QStringList{QString::number(sectionIndex),
                     progress,
                     finishedAt ? wholeSecondsText(*finishedAt) : QString(),
                     difficulty.value_or(QString()),
                     title,
                     cover.value_or(QString()),
                     topic.value_or(QString()),
                     wholeSecondsText(openedAt)}
      .join(QLatin1Char('|'));
}

template <class T>
QJsonArray toArray(const QList<T>& items) {
  QJsonArray out;
  for (const auto& item : items) out.append(item.toJson());
  return out;
}

// An optional whole number of a JSON object: none when missing or null, a
// fault when of another type.
std::optional<int> optionalInteger(const QJsonObject& object, const char* key, QString* error) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  const double d = value.toDouble();
  if (!value.isDouble() || std::trunc(d) != d || std::abs(d) > 1e9) {
    if (error->isEmpty()) *error = QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(key));
    return std::nullopt;
  }
  return static_cast<int>(d);
}

}  // namespace

QString syncFingerprint(const StoredReading& r) {
  return fingerprintOf(r.sectionIndex, r.sectionProgress, r.finishedAt, r.difficultyFeedback, r.title, r.coverURL,
                       r.topicRaw, r.lastOpenedAt);
}

// A reading without a stored fingerprint counts as changed.
bool needsPush(const StoredReading& reading) {
  return !reading.syncedFingerprint || *reading.syncedFingerprint != syncFingerprint(reading);
}

// ---- body

ReadingBody::ReadingBody(const StoredReading& r)
    : title(r.title),
      kind(r.kindRaw),
      origin(r.origin),
      sourceURL(r.sourceURL),
      fileType(r.fileTypeRaw),
      coverURL(r.coverURL),
      sections(r.sections),
      totalMinutes(r.totalMinutes),
      targetLevel(r.targetLevelRaw),
      taggedLevel(r.taggedLevelRaw),
      exploration(r.isExploration),
      sourceLevel(r.sourceLevelRaw),
      topic(r.topicRaw),
      videoID(r.videoID),
      captions(r.captions),
      captionsManual(r.captionsManual),
      language(r.languageRaw),
      seriesID(r.seriesID) {
  // A part of a series: at least two parts and the series they belong to.
  if (r.partCount >= 2 && r.seriesID) {
    part = r.partIndex;
    parts = r.partCount;
  }
}

// Absent optional fields are left out here, whereas the row around the body writes its own as
// null.
QByteArray ReadingBody::toJson() const {
  std::vector<JsonMember> members;
  const auto text = [&](const char* key, const std::optional<QString>& value) {
    if (value) members.push_back({key, *value});
  };
  const auto integer = [&](const char* key, const std::optional<int>& value) {
    if (value) members.push_back({key, *value});
  };
  members.push_back({"title", title});
  members.push_back({"kind", kind});
  members.push_back({"origin", origin});
  text("sourceURL", sourceURL);
  text("fileType", fileType);
  text("coverURL", coverURL);
  members.push_back({"sections", toArray(sections)});
  members.push_back({"totalMinutes", totalMinutes});
  text("targetLevel", targetLevel);
  text("taggedLevel", taggedLevel);
  members.push_back({"exploration", exploration});
  text("sourceLevel", sourceLevel);
  text("topic", topic);
  text("videoID", videoID);
  members.push_back({"captions", toArray(captions)});
  members.push_back({"captionsManual", captionsManual});
  text("language", language);
  text("seriesID", seriesID);
  integer("part", part);
  integer("parts", parts);
  return orderedJsonObject(members);
}

std::optional<ReadingBody> ReadingBody::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  ReadingBody body;
  body.title = f.text("title");
  body.kind = f.text("kind");
  body.origin = f.text("origin");
  body.sourceURL = f.optionalText("sourceURL");
  body.fileType = f.optionalText("fileType");
  body.coverURL = f.optionalText("coverURL");
  body.totalMinutes = f.integer<int>("totalMinutes");
  body.targetLevel = f.optionalText("targetLevel");
  body.taggedLevel = f.optionalText("taggedLevel");
  body.exploration = f.boolean("exploration");
  body.sourceLevel = f.optionalText("sourceLevel");
  body.topic = f.optionalText("topic");
  body.videoID = f.optionalText("videoID");
  body.captionsManual = f.boolean("captionsManual");
  body.language = f.optionalText("language");
  body.seriesID = f.optionalText("seriesID");
  // The lists and part numbers are read straight from the object, outside JsonFields, so `why`
  // carries the first fault across both ways of reading.
  QString why = f.error();
  const QJsonObject object = json.toObject();
  const auto list = [&]<class T>(const char* key, QList<T>& into) {
    QString itemError;
    auto items = fromJsonList<T>(object.value(QLatin1String(key)), &itemError);
    if (items) {
      into = std::move(*items);
    } else if (why.isEmpty()) {
      why = QStringLiteral("\"%1\": %2").arg(QLatin1String(key), itemError);
    }
  };
  list("sections", body.sections);
  list("captions", body.captions);
  body.part = optionalInteger(object, "part", &why);
  body.parts = optionalInteger(object, "parts", &why);
  if (!why.isEmpty()) {
    if (error) *error = QStringLiteral("body: ") + why;
    return std::nullopt;
  }
  return body;
}

// ---- row

ReadingPayload::ReadingPayload(const StoredReading& r, const QUuid& userID)
    : id(r.id),
      userID(userID),
      body(ReadingBody(r)),
      sectionIndex(r.sectionIndex),
      sectionProgress(r.sectionProgress),
      finishedAt(rowTimestamp(r.finishedAt)),
      difficultyFeedback(r.difficultyFeedback),
      addedAt(SyncClock::fractional(r.addedAt)),
      lastOpenedAt(SyncClock::fractional(r.lastOpenedAt)) {}

// Leaves the body unset, which toJson writes as null; apply acts on `deleted` before it looks at
// the body.
ReadingPayload ReadingPayload::tombstone(const QUuid& id, const QUuid& userID) {
  ReadingPayload row;
  row.id = id;
  row.userID = userID;
  row.deleted = true;
  return row;
}

QByteArray ReadingPayload::toJson() const {
  // QJsonObject sorts its keys, so the body is passed as finished bytes, which keep the order
  // ReadingBody wrote. "updated_at" is read by fromJson but not written.
  return orderedJsonObject({
      {"id", rowIdentifier(id)},
      {"user_id", rowIdentifier(userID)},
      {"deleted", deleted},
      {"body", QJsonValue(), body ? body->toJson() : QByteArray("null")},
      {"section_index", sectionIndex},
      {"section_progress", sectionProgress},
      {"finished_at", orNull(finishedAt)},
      {"difficulty_feedback", orNull(difficultyFeedback)},
      {"added_at", orNull(addedAt)},
      {"last_opened_at", orNull(lastOpenedAt)},
  });
}

std::optional<ReadingPayload> ReadingPayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  ReadingPayload row;
  row.id = f.uuid("id");
  row.userID = f.uuid("user_id");
  row.deleted = f.boolean("deleted");
  row.sectionIndex = f.integer<int>("section_index");
  row.sectionProgress = f.number("section_progress");
  row.finishedAt = f.optionalText("finished_at");
  row.difficultyFeedback = f.optionalText("difficulty_feedback");
  row.addedAt = f.optionalText("added_at");
  row.lastOpenedAt = f.optionalText("last_opened_at");
  row.updatedAt = f.optionalText("updated_at");
  // The row's own fields are checked before the body, so their fault is reported first. A missing
  // or null body is accepted even on a row not marked deleted; apply then changes nothing.
  if (!f.report(error)) return std::nullopt;
  const QJsonValue body = json.toObject().value(QLatin1String("body"));
  if (!body.isUndefined() && !body.isNull()) {
    row.body = ReadingBody::fromJson(body, error);
    if (!row.body) return std::nullopt;
  }
  return row;
}

// The opening time is passed in because apply may have put the current time in place of one that
// does not read, and the fingerprint must use that same instant.
QString ReadingPayload::fingerprint(const QDateTime& openedAt) const {
  return fingerprintOf(sectionIndex, sectionProgress, rowInstant(finishedAt), difficultyFeedback,
                       body ? body->title : QString(), body ? body->coverURL : std::nullopt,
                       body ? body->topic : std::nullopt, openedAt);
}

void ReadingPayload::apply(store::Context& context, const QHash<QUuid, store::Ref<StoredReading>>& existing) const {
  if (deleted) {
    // An id unknown here gives an empty reference. The asks are removed even then, so none stay
    // behind for a reading that is already gone.
    if (const auto local = existing.value(id)) context.remove(local);
    StoredAsk::removeAll(id, context);
    return;
  }
  if (!body) return;
  const QDateTime openedAt = rowInstant(lastOpenedAt).value_or(QDateTime::currentDateTimeUtc());
  const std::optional<QDateTime> finished = rowInstant(finishedAt);

  store::Ref<StoredReading> reading = existing.value(id);
  bool refresh = true;
  if (reading) {
    // Must be asked before the edit below, which overwrites the fingerprint it compares.
    refresh = !needsPush(*reading);  // unsent changes here keep the content
  } else {
    const ReadingBody& b = *body;
    auto made = std::make_shared<StoredReading>(id, b.title, b.kind, b.origin, b.sourceURL, b.coverURL, b.sections,
                                                b.totalMinutes);
    made->fileTypeRaw = b.fileType;
    made->targetLevelRaw = b.targetLevel;
    made->taggedLevelRaw = b.taggedLevel;
    made->isExploration = b.exploration;
    made->sourceLevelRaw = b.sourceLevel;
    made->topicRaw = b.topic;
    made->videoID = b.videoID;
    made->captions = b.captions;
    made->captionsManual = b.captionsManual;
    made->languageRaw = b.language;
    made->seriesID = b.seriesID;
    made->partIndex = b.part.value_or(0);
    made->partCount = b.parts.value_or(0);
    made->addedAt = rowInstant(addedAt).value_or(openedAt);
    // Starting from the beginning lets the merge below take the row's position by its usual rules:
    // row section 0 at 0.4 beats progress 0, and row section 3 beats section 0 at any progress.
    made->sectionIndex = 0;
    made->sectionProgress = 0;
    made->lastOpenedAt = openedAt;
    reading = context.insert(made);
  }

  reading.edit([&](StoredReading& r) {
    if (refresh) {
      r.title = body->title;
      r.coverURL = body->coverURL;
      r.topicRaw = body->topic;
      // A row lacking any of the three leaves the local series fields as they are. An absent
      // difficulty likewise does not clear the local one.
      if (body->seriesID && body->part && body->parts) {
        r.seriesID = body->seriesID;
        r.partIndex = *body->part;
        r.partCount = *body->parts;
      }
      if (difficultyFeedback) r.difficultyFeedback = difficultyFeedback;
    }
    if (openedAt >= r.lastOpenedAt) r.lastOpenedAt = openedAt;
    // The further position wins. Local section 2 at 0.9 against row section 3 at 0.1 becomes 3 at
    // 0.1; against row section 2 at 0.5 it stays. A row in an earlier section is ignored, whatever
    // its progress.
    if (sectionIndex == r.sectionIndex) {
      // The local progress stays when either is not a number.
      if (!std::isnan(r.sectionProgress) && !std::isnan(sectionProgress) && sectionProgress > r.sectionProgress) {
        r.sectionProgress = sectionProgress;
      }
    } else if (sectionIndex > r.sectionIndex) {
      r.sectionIndex = sectionIndex;
      r.sectionProgress = sectionProgress;
    }
    // The earlier finish is kept, and a row without one does not reopen a finished reading.
    if (finished) r.finishedAt = r.finishedAt ? std::min(*r.finishedAt, *finished) : *finished;
    // Records the row's state, not the merged one. If the reading stays at section 5 while the row
    // said 3, the fingerprints differ and needsPush reports the reading, so the merged state can
    // go out. If the row's values were all taken, they match and the reading counts as unchanged.
    r.syncedFingerprint = fingerprint(openedAt);
  });
}

}  // namespace dravin
