/*
 * Converts the persona story and its chapters to JSON and back, and counts the story's filled
 * parts. Reading works in two stages: the plain fields are collected and reported together, then
 * the nested objects are read one after another through a shared helper that puts the key in front
 * of the fault. Output is built in a local value and returned only once everything has been read,
 * so a caller gets a complete object or none. The chapter format wraps the story format, so a new
 * required story key also affects stored chapters.
 */
#include "core/persona/PersonaStory.h"

#include <QJsonArray>

#include "core/notebook/JsonFields.h"

namespace dravin {

QString upperUuid(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QJsonObject PersonaStory::Part::toJson() const {
  return QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("basis"), basis}};
}

std::optional<PersonaStory::Part> PersonaStory::Part::fromJson(const QJsonValue& json, QString* error) {
  JsonFields fields(json);
  Part out{fields.text("text"), fields.text("basis")};
  if (!fields.report(error)) return std::nullopt;
  return out;
}

bool PersonaStory::isEmpty() const { return filledParts() == 0; }

int PersonaStory::filledParts() const {
  // Only the text counts: a part with a basis but no text is empty. With text in voice and drawn
  // alone the sum is 2.
  return int(!voice.text.isEmpty()) + int(!works.text.isEmpty()) + int(!habit.text.isEmpty()) +
         int(!drawn.text.isEmpty());
}

QJsonObject PersonaStory::toJson() const {
  QJsonObject out{
      {QStringLiteral("line"), line},
      {QStringLiteral("opening"), opening},
      {QStringLiteral("voice"), voice.toJson()},
      {QStringLiteral("works"), works.toJson()},
      {QStringLiteral("habit"), habit.toJson()},
      {QStringLiteral("drawn"), drawn.toJson()},
      {QStringLiteral("unknown"), unknown},
      {QStringLiteral("generatedAt"), generatedAt},
      {QStringLiteral("fingerprint"), fingerprint.toJson()},
      {QStringLiteral("target"), target},
  };
  // The one optional key of the story: left out rather than written as null.
  if (habitKind) out.insert(QStringLiteral("habitKind"), *habitKind);
  return out;
}

namespace {

// A required nested value; the first fault of the whole object is kept.
template <class T>
std::optional<T> nested(const QJsonObject& object, const char* key, QString* error) {
  // A missing key gives an undefined value, which goes to the type's own reader like any other, so
  // that reader words the fault. Keys stack up with depth: a bad voice inside a chapter is
  // reported as "story" "voice" and then the reason.
  const QJsonValue value = object.value(QLatin1String(key));
  QString why;
  std::optional<T> out = T::fromJson(value, &why);
  if (!out && error) *error = QStringLiteral("\"%1\" %2").arg(QLatin1String(key), why);
  return out;
}

}  // namespace

std::optional<PersonaStory> PersonaStory::fromJson(const QJsonValue& json, QString* error) {
  JsonFields fields(json);
  PersonaStory out;
  out.line = fields.text("line");
  out.opening = fields.text("opening");
  out.unknown = fields.text("unknown");
  out.generatedAt = fields.number("generatedAt");
  out.target = fields.text("target");
  out.habitKind = fields.optionalText("habitKind");
  if (!fields.report(error)) return std::nullopt;
  const QJsonObject object = json.toObject();
  const auto voice = nested<Part>(object, "voice", error);
  // Each read runs only when the one before succeeded, so `error` keeps the first fault instead of
  // being overwritten by a later one. A missing fingerprint at the end therefore stands for a
  // failure anywhere in the chain.
  const auto works = voice ? nested<Part>(object, "works", error) : std::nullopt;
  const auto habit = works ? nested<Part>(object, "habit", error) : std::nullopt;
  const auto drawn = habit ? nested<Part>(object, "drawn", error) : std::nullopt;
  const auto fingerprint = drawn ? nested<LearningThread::Fingerprint>(object, "fingerprint", error) : std::nullopt;
  if (!fingerprint) return std::nullopt;
  out.voice = *voice;
  out.works = *works;
  out.habit = *habit;
  out.drawn = *drawn;
  out.fingerprint = *fingerprint;
  return out;
}

const QStringList& PersonaChapter::partIDs() {
  // Two ids, "map" and "name", are not among the four parts of PersonaStory. The order matters,
  // since a chapter's `parts` list follows it.
  static const QStringList ids{QStringLiteral("map"),   QStringLiteral("voice"), QStringLiteral("works"),
                               QStringLiteral("habit"), QStringLiteral("drawn"), QStringLiteral("name")};
  return ids;
}

PersonaChapter PersonaChapter::of(const PersonaStory& story, std::optional<QString> version) {
  PersonaChapter out;
  // Two calls with the same story make two separate chapters, because the id does not depend on
  // the content.
  out.id = QUuid::createUuid();
  out.story = story;
  out.version = std::move(version);
  out.needsPush = true;
  return out;
}

QJsonObject PersonaChapter::toJson() const {
  QJsonArray reasonTexts;
  // Reasons are stored as their raw texts, so changing a text in the RawValues table makes
  // chapters already stored with the old one unreadable.
  for (Reason reason : reasons) reasonTexts.append(raw(reason));
  QJsonObject out{
      {QStringLiteral("id"), upperUuid(id)},
      {QStringLiteral("story"), story.toJson()},
      {QStringLiteral("reasons"), reasonTexts},
      {QStringLiteral("parts"), QJsonArray::fromStringList(parts)},
      {QStringLiteral("sharedForReview"), sharedForReview},
      {QStringLiteral("needsPush"), needsPush},
  };
  if (version) out.insert(QStringLiteral("version"), *version);
  if (rating) out.insert(QStringLiteral("rating"), raw(*rating));
  return out;
}

std::optional<PersonaChapter> PersonaChapter::fromJson(const QJsonValue& json, QString* error) {
  JsonFields fields(json);
  PersonaChapter out;
  out.id = fields.uuid("id");
  out.version = fields.optionalText("version");
  const std::optional<QString> rating = fields.optionalText("rating");
  const QStringList reasons = fields.textList("reasons");
  out.parts = fields.textList("parts");
  out.sharedForReview = fields.boolean("sharedForReview");
  out.needsPush = fields.boolean("needsPush");
  if (!fields.report(error)) return std::nullopt;
  // No rating is fine, but an unknown one refuses the chapter instead of quietly turning it into
  // an unrated one.
  if (rating) {
    out.rating = fromRaw<Rating>(*rating);
    if (!out.rating) {
      if (error) *error = QStringLiteral("\"rating\" is not a known rating: %1").arg(*rating);
      return std::nullopt;
    }
  }
  for (const QString& text : reasons) {
    const std::optional<Reason> reason = fromRaw<Reason>(text);
    if (!reason) {
      if (error) *error = QStringLiteral("\"reasons\" holds an unknown reason: %1").arg(text);
      return std::nullopt;
    }
    out.reasons.append(*reason);
  }
  // Read last, so a fault in the chapter's own fields is reported before one in the story.
  const auto story = nested<PersonaStory>(json.toObject(), "story", error);
  if (!story) return std::nullopt;
  out.story = *story;
  return out;
}

}  // namespace dravin
