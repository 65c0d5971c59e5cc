/*
 * Converts review tracks and reflections to and from their synchronised rows, and merges pulled
 * rows into the local store. A payload is built from a record and written by `toJson`, or read by
 * `fromJson` and handed to `apply`. Both directions rest on the stored fingerprint: `needsPush`
 * compares it with the record's current values, and `apply` rewrites it after a merge. The two
 * merges differ: tracks are settled by the later review time, reflections by whether the local one
 * has unsent changes.
 */
#include "core/sync/ReviewRows.h"

#include <QJsonObject>

#include "core/notebook/JsonFields.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/SyncClock.h"
#include "core/sync/NotebookRows.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

// Takes loose values instead of a track, so that `apply` can also compute the text of a row it
// decides not to store.
QString trackFingerprint(int step, const QDateTime& dueAt, const std::optional<QDateTime>& lastAt) {
  return QString::number(step) + QLatin1Char('|') + wholeSecondsText(dueAt) + QLatin1Char('|') +
         (lastAt ? wholeSecondsText(*lastAt) : QString());
}

// An absent text and an empty one give the same field, so a change between the two does not count
// as a change to send.
QString reflectionFingerprint(const std::optional<QString>& takeaway, const std::optional<QDateTime>& applyCheckDue,
                              const std::optional<QString>& applied, const std::optional<QString>& grasp) {
  return takeaway.value_or(QString()) + QLatin1Char('|') +
         (applyCheckDue ? wholeSecondsText(*applyCheckDue) : QString()) + QLatin1Char('|') +
         applied.value_or(QString()) + QLatin1Char('|') + grasp.value_or(QString());
}

}  // namespace

// ---- review tracks

QString syncFingerprint(const ReviewTrack& t) { return trackFingerprint(t.step, t.dueAt, t.lastAt); }

// A track without a stored fingerprint counts as unsent. Times are compared in whole seconds, so
// moving a due time from 10.2 s to 10.9 s leaves the track clean.
bool needsPush(const ReviewTrack& t) { return !t.syncedFingerprint || *t.syncedFingerprint != syncFingerprint(t); }

TrackPayload::TrackPayload(const ReviewTrack& t, const QUuid& userID)
    : userID(userID),
      key(t.key),
      step(t.step),
      dueAt(SyncClock::fractional(t.dueAt)),
      lastAt(rowTimestamp(t.lastAt)) {}

QByteArray TrackPayload::toJson() const {
  return orderedJsonObject({
      {"user_id", rowIdentifier(userID)},
      {"key", key},
      {"step", step},
      {"due_at", dueAt},
      {"last_at", orNull(lastAt)},
  });
}

// Every field is read before the single check at the end; a row that fails it is dropped whole,
// never returned half filled.
std::optional<TrackPayload> TrackPayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  TrackPayload row;
  row.userID = f.uuid("user_id");
  row.key = f.text("key");
  row.step = f.integer<int>("step");
  row.dueAt = f.text("due_at");
  row.lastAt = f.optionalText("last_at");
  row.updatedAt = f.optionalText("updated_at");
  if (!f.report(error)) return std::nullopt;
  return row;
}

void TrackPayload::apply(store::Context& context, const QHash<QString, store::Ref<ReviewTrack>>& existing) const {
  const auto due = SyncClock::date(dueAt);
  // Tested before anything is touched, because a track cannot be created or rescheduled without a
  // due time.
  if (!due) return;
  // A last review time that is absent or does not read counts as never reviewed, so any local
  // review beats it.
  const auto last = rowInstant(lastAt);
  store::Ref<ReviewTrack> track = existing.value(key);
  // Only a strictly later local review wins. With a local review at 1000 s, a row from 900 s or
  // without a time loses, while a row from 1000 s is taken.
  if (track && track->lastAt && (!last || *track->lastAt > *last)) {
    // Reviewed later here: the local schedule stays and is sent back over
    // the row, also when nothing had changed here since the last upload.
    track.edit()->syncedFingerprint = trackFingerprint(step, *due, last);
    return;
  }
  if (!track) track = context.insert(std::make_shared<ReviewTrack>(key, *due));
  track.edit([&](ReviewTrack& t) {
    t.step = step;
    t.dueAt = *due;
    t.lastAt = last;
    // Must come after the assignments: it is computed from the values just stored, which makes the
    // track clean.
    t.syncedFingerprint = syncFingerprint(t);
  });
}

// ---- reflections

QString syncFingerprint(const StoredReflection& r) {
  return reflectionFingerprint(r.takeaway, r.applyCheckDue, r.appliedRaw, r.graspRaw);
}

// Only the four fingerprinted values can make a synchronised reflection dirty; an edit to its
// question or answer alone would not be noticed here.
bool needsPush(const StoredReflection& r) { return !r.syncedFingerprint || *r.syncedFingerprint != syncFingerprint(r); }

ReflectionPayload::ReflectionPayload(const StoredReflection& r, const QUuid& userID)
    : id(r.id),
      userID(userID),
      readingID(r.readingID),
      createdAt(SyncClock::fractional(r.createdAt)),
      question(r.question),
      answer(r.answer),
      takeaway(r.takeaway),
      subject(r.subject),
      applyCheckDue(rowTimestamp(r.applyCheckDue)),
      applied(r.appliedRaw),
      grasp(r.graspRaw),
      spoken(r.spoken) {}

QByteArray ReflectionPayload::toJson() const {
  return orderedJsonObject({
      {"id", rowIdentifier(id)},
      {"user_id", rowIdentifier(userID)},
      {"reading_id", orNull(readingID)},
      {"created_at", createdAt},
      {"question", question},
      {"answer", answer},
      {"takeaway", orNull(takeaway)},
      {"subject", subject},
      {"apply_check_due", orNull(applyCheckDue)},
      {"applied", orNull(applied)},
      {"grasp", orNull(grasp)},
      {"spoken", spoken},
  });
}

// The defaults let a sparse row through: a missing creation time becomes the current time, and
// missing question, answer or subject become empty text.
std::optional<ReflectionPayload> ReflectionPayload::fromJson(const QJsonValue& json, QString* error) {
  JsonFields f(json);
  ReflectionPayload row;
  row.id = f.uuid("id");
  row.userID = f.uuid("user_id");
  row.readingID = f.optionalUuid("reading_id");
  row.createdAt = f.optionalText("created_at").value_or(SyncClock::fractional(QDateTime::currentDateTimeUtc()));
  row.question = f.optionalText("question").value_or(QString());
  row.answer = f.optionalText("answer").value_or(QString());
  row.takeaway = f.optionalText("takeaway");
  row.subject = f.optionalText("subject").value_or(QString());
  row.applyCheckDue = f.optionalText("apply_check_due");
  row.applied = f.optionalText("applied");
  row.grasp = f.optionalText("grasp");
  // An absent or null "spoken" keeps the member's default of false and is not passed to the field
  // reader.
  const QJsonValue spoken = json.toObject().value(QLatin1String("spoken"));
  if (!spoken.isUndefined() && !spoken.isNull()) row.spoken = f.boolean("spoken");
  row.updatedAt = f.optionalText("updated_at");
  if (!f.report(error)) return std::nullopt;
  return row;
}

void ReflectionPayload::apply(store::Context& context,
                              const QHash<QUuid, store::Ref<StoredReflection>>& existing) const {
  const auto checkDue = rowInstant(applyCheckDue);
  store::Ref<StoredReflection> reflection = existing.value(id);
  // This also holds for a reflection never synchronised, since it has no stored fingerprint.
  if (reflection && needsPush(*reflection)) return;  // the local change goes first
  if (!reflection) {
    // Question, answer, subject, reading, creation time and the spoken flag are set only here, so
    // a row never changes them on a reflection that already exists.
    auto made = std::make_shared<StoredReflection>(question, answer, takeaway, subject, readingID);
    // The row's id replaces the one the new object has, so that later pulls find this reflection
    // instead of making another.
    made->id = id;
    made->createdAt = SyncClock::date(createdAt).value_or(QDateTime::currentDateTimeUtc());
    made->spoken = spoken;
    reflection = context.insert(made);
  }
  // Runs for new and clean reflections alike. The fingerprint comes last and from the stored
  // values, so a check time that did not read is recorded as absent.
  reflection.edit([&](StoredReflection& r) {
    r.takeaway = takeaway;
    r.applyCheckDue = checkDue;
    r.appliedRaw = applied;
    r.graspRaw = grasp;
    r.syncedFingerprint = syncFingerprint(r);
  });
}

}  // namespace dravin
