/*
 * Turns a chapter into the JSON row that is uploaded, and pulled rows back into chapters. On the
 * way out the story's time and target are lifted into columns and taken out of the story object;
 * on the way in they are put back before the story's own reader runs. A page is read row by row,
 * and each row hands back its update time apart from its chapter, so a row that fails can still
 * move the cursor.
 */
#include "core/persona/PersonaChapterPayload.h"

#include "core/notebook/JsonFields.h"
#include "core/notebook/SyncClock.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

// The story object of a row: every key required but "habitKind".
QJsonObject bodyJson(const PersonaStory& story) {
  QJsonObject out = story.toJson();
  // The story's own writer puts out both keys; they are dropped because the row carries them as
  // "written_at" and "target".
  out.remove(QStringLiteral("generatedAt"));
  out.remove(QStringLiteral("target"));
  return out;
}

std::optional<PersonaStory> readBody(const QJsonValue& json, double generatedAt, const QString& target,
                                     QString* error) {
  if (!json.isObject()) {
    if (error) *error = QStringLiteral("\"story\" is not an object");
    return std::nullopt;
  }
  // Works on a copy of the row's object. PersonaStory::fromJson requires both inserted keys, and
  // the columns win over any values of the same name inside the object.
  QJsonObject object = json.toObject();
  // The story's own reader, with the two values that travel in the columns.
  object.insert(QStringLiteral("generatedAt"), generatedAt);
  object.insert(QStringLiteral("target"), target);
  QString why;
  std::optional<PersonaStory> story = PersonaStory::fromJson(object, &why);
  if (!story && error) *error = QStringLiteral("\"story\": %1").arg(why);
  return story;
}

}  // namespace

// The story member keeps its time and target, since they are left out only when the JSON is
// written. `updatedAt` stays empty: only the backend sets it.
PersonaChapterPayload::PersonaChapterPayload(const PersonaChapter& chapter, const QUuid& user)
    : id(chapter.id),
      userID(user),
      writtenAt(SyncClock::fractional(chapter.story.generatedTime())),
      target(chapter.story.target),
      story(chapter.story),
      version(chapter.version),
      parts(chapter.parts),
      sharedForReview(chapter.sharedForReview) {
  if (chapter.rating) rating = raw(*chapter.rating);
  for (PersonaChapter::Reason reason : chapter.reasons) reasons.append(raw(reason));
}

QJsonObject PersonaChapterPayload::toJson() const {
  return QJsonObject{
      {QStringLiteral("id"), upperUuid(id)},
      {QStringLiteral("user_id"), upperUuid(userID)},
      {QStringLiteral("written_at"), writtenAt},
      {QStringLiteral("target"), target},
      {QStringLiteral("story"), bodyJson(story)},
      {QStringLiteral("version"), version ? QJsonValue(*version) : QJsonValue(QJsonValue::Null)},
      {QStringLiteral("rating"), rating ? QJsonValue(*rating) : QJsonValue(QJsonValue::Null)},
      {QStringLiteral("reasons"), QJsonArray::fromStringList(reasons)},
      {QStringLiteral("parts"), QJsonArray::fromStringList(parts)},
      {QStringLiteral("shared_for_review"), sharedForReview},
  };
}

PersonaChapterPayload::Pulled PersonaChapterPayload::read(const QJsonValue& row) {
  Pulled out;
  JsonFields fields(row);
  const std::optional<QString> updated = fields.optionalText("updated_at");
  // Set ahead of every early return, so that a row refused further down still gives readPage a
  // time.
  if (updated) out.updatedAt = SyncClock::date(*updated);
  PersonaChapter chapter;
  chapter.id = fields.uuid("id");
  // Read for the check alone; the value is not kept in the chapter.
  fields.uuid("user_id");
  const QString written = fields.text("written_at");
  const QString target = fields.text("target");
  chapter.version = fields.optionalText("version");
  const std::optional<QString> rating = fields.optionalText("rating");
  const QStringList reasons = fields.textList("reasons");
  chapter.parts = fields.textList("parts");
  chapter.sharedForReview = fields.boolean("shared_for_review");
  if (!fields.report(&out.error)) return out;
  // SyncClock::date reads both forms: with fractional seconds and whole.
  const std::optional<QDateTime> time = SyncClock::date(written);
  if (!time) {
    out.error = QStringLiteral("\"written_at\" is not a time: %1").arg(written);
    return out;
  }
  std::optional<PersonaStory> story = readBody(row.toObject().value(QLatin1String("story")),
                                               ReferenceTime::seconds(*time), target, &out.error);
  if (!story) return out;
  chapter.story = std::move(*story);
  // More lenient than PersonaChapter::fromJson, which refuses the whole chapter for an unknown
  // rating or reason.
  if (rating) chapter.rating = fromRaw<PersonaChapter::Rating>(*rating);
  for (const QString& text : reasons) {
    if (const auto reason = fromRaw<PersonaChapter::Reason>(text)) chapter.reasons.append(*reason);
  }
  // The chapter came from the backend, so it is not marked for upload again.
  chapter.needsPush = false;
  out.chapter = std::move(chapter);
  return out;
}

PersonaChapterPayload::Page PersonaChapterPayload::readPage(const QJsonArray& rows) {
  Page page;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    Pulled pulled = read(rows.at(i));
    // Keeps the latest time whatever the row order: 10:00, 12:00, 11:00 leaves 12:00. A row
    // without a readable time leaves the cursor alone.
    if (pulled.updatedAt && (!page.cursor || *pulled.updatedAt > *page.cursor)) page.cursor = pulled.updatedAt;
    if (pulled.chapter) {
      page.chapters.append(std::move(*pulled.chapter));
    } else {
      ++page.skipped;
      qCWarning(lcSync).noquote() << "persona_stories: row" << i << "skipped:" << pulled.error;
    }
  }
  return page;
}

}  // namespace dravin
