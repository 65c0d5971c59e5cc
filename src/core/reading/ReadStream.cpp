/*
 * Builds a reading out of streamed lines. feed passes chunks to the line reader, which calls take
 * for each line; take gathers source text, sections and captions until the reading line joins them
 * into the reply. A failure or a reply is final: whichever comes first ends the stream, and later
 * lines are ignored. Call finish after the last chunk, since it reads a last line that had no
 * newline and turns the state into a reply or a reason.
 */
#include "core/reading/ReadStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <array>

#include "core/notebook/JsonFields.h"

namespace dravin {

namespace {

struct Phase {
  const char* name;
  int step;
};

// The steps rise in the order of the work and stay below kDone, which reach relies on to report
// progress forwards only.
constexpr std::array<Phase, 4> kPhases{{{"fetch", 0}, {"read", 1}, {"write", 2}, {"split", 3}}};

std::optional<ReadingPayloadValues::Section> sectionOf(const QJsonValue& value, QString& why) {
  JsonFields fields(value);
  ReadingPayloadValues::Section section;
  section.heading = fields.optionalText("heading").value_or(QString());
  section.minutes = static_cast<int>(fields.integer("minutes", 0, 100'000));
  section.paragraphs = fields.textList("paragraphs");
  // The fields are read first and checked once here, so a section with a bad member is dropped
  // whole.
  if (!fields.ok()) {
    why = QStringLiteral("a section: ") + fields.error();
    return std::nullopt;
  }
  return section;
}

// Appends as it goes, so on failure `out` keeps the entries before the bad one; the caller then
// fails the whole stream, and they are never handed out.
bool appendSections(const QJsonValue& list, QList<ReadingPayloadValues::Section>& out, QString& why) {
  if (!list.isArray()) {
    why = QStringLiteral("\"sections\" is not a list");
    return false;
  }
  for (const QJsonValue& value : list.toArray()) {
    std::optional<ReadingPayloadValues::Section> section = sectionOf(value, why);
    if (!section) return false;
    out << std::move(*section);
  }
  return true;
}

bool appendCaptions(const QJsonValue& list, QList<StoredCaption>& out, QString& why) {
  if (!list.isArray()) {
    why = QStringLiteral("\"captions\" is not a list");
    return false;
  }
  for (const QJsonValue& value : list.toArray()) {
    QString error;
    std::optional<StoredCaption> caption = StoredCaption::fromJson(value, &error);
    if (!caption) {
      why = QStringLiteral("a caption: ") + error;
      return false;
    }
    out << std::move(*caption);
  }
  return true;
}

// Null counts as absent, so a member sent as null takes the same path as one left out.
bool present(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  return !value.isUndefined() && !value.isNull();
}

}  // namespace

std::optional<int> ReadStream::stepOf(const QString& phase) {
  for (const Phase& p : kPhases) {
    if (phase == QLatin1String(p.name)) return p.step;
  }
  return std::nullopt;
}

ReadStream::ReadStream(std::function<void(int)> onStep) : onStep_(std::move(onStep)) {}

void ReadStream::reach(int step) {
  // step_ starts at -1, so step 0 is reported too. The phases "fetch", "write", "read" report 0
  // and 2; the late "read", step 1, is passed over.
  if (step <= step_) return;
  step_ = step;
  if (onStep_) onStep_(step);
}

bool ReadStream::fail(QString why, ReadingFailure failure) {
  // The first failure is kept, since a later one would hide the cause. The result is always false,
  // so callers can return it directly.
  if (!failure_) {
    failure_ = failure;
    why_ = std::move(why);
  }
  return false;
}

bool ReadStream::feed(const QByteArray& chunk) {
  if (failure_ || reply_) return false;
  const NdjsonReader::Status status = reader_.feed(chunk, [this](QByteArrayView line) { return take(line); });
  switch (status) {
    case NdjsonReader::Status::Reading:
      return true;
    case NdjsonReader::Status::LineTooLong:
      return fail(QStringLiteral("a line of the stream is longer than %1 bytes").arg(NdjsonReader::kMaxLine));
    case NdjsonReader::Status::StreamTooLong:
      return fail(QStringLiteral("the stream is longer than %1 bytes").arg(NdjsonReader::kMaxStream));
    // The line reader stops only when take returned false, and by then the failure or the reply is
    // already stored. A chunk that completes the reading therefore gives false as well, and finish
    // tells the two apart.
    case NdjsonReader::Status::Stopped:
      return false;
  }
  return false;
}

std::optional<ReadReply> ReadStream::finish(ReadingFailure& failure, QString& why) {
  if (!failure_ && !reply_) {
    const NdjsonReader::Status status = reader_.finish([this](QByteArrayView line) { return take(line); });
    // Only this status needs handling here: a failure inside take has already been recorded.
    if (status == NdjsonReader::Status::LineTooLong) {
      fail(QStringLiteral("a line of the stream is longer than %1 bytes").arg(NdjsonReader::kMaxLine));
    }
  }
  if (!failure_ && !reply_) fail(QStringLiteral("the stream ended without the reading"));
  if (failure_) {
    failure = *failure_;
    why = why_;
    return std::nullopt;
  }
  return reply_;
}

bool ReadStream::take(QByteArrayView line) {
  // take can also be called directly, without the guard in feed, so it checks for itself.
  if (failure_ || reply_) return false;
  if (line.trimmed().isEmpty()) return true;
  QJsonParseError parse;
  // Read in place: the line lies in the chunk or the reader's held line
  // until this returns.
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &parse);
  if (parse.error != QJsonParseError::NoError || !document.isObject()) {
    return fail(QStringLiteral("a line of the stream is no JSON object"));
  }
  const QJsonObject object = document.object();
  const QString type = object.value(QLatin1String("type")).toString();
  QString why;

  if (type == QLatin1String("phase")) {
    // A phase with an unknown name is passed over without failing the stream, as it only concerns
    // progress.
    if (const std::optional<int> step = stepOf(object.value(QLatin1String("phase")).toString())) reach(*step);
    return true;
  }
  if (type == QLatin1String("source")) {
    const QJsonValue text = object.value(QLatin1String("text"));
    if (!text.isString()) return fail(QStringLiteral("a source line holds no text"));
    source_ += text.toString();
    // Kept apart from the text, so a source sent as an empty string still counts as sent.
    hasSource_ = true;
    return true;
  }
  if (type == QLatin1String("section")) {
    std::optional<ReadingPayloadValues::Section> section = sectionOf(object, why);
    if (!section) return fail(why);
    sections_ << std::move(*section);
    return true;
  }
  if (type == QLatin1String("captions")) {
    if (!appendCaptions(object.value(QLatin1String("captions")), captions_, why)) return fail(why);
    return true;
  }
  if (type == QLatin1String("error")) {
    const QJsonValue code = object.value(QLatin1String("code"));
    std::optional<QString> named;
    if (code.isString()) named = code.toString();
    return fail(QStringLiteral("the server gave up: ") + named.value_or(QStringLiteral("no code")),
                ReadingFailure::fromCode(named, 0));
  }
  if (type != QLatin1String("reading")) return true;  // a later version's line

  JsonFields fields(object);
  ReadReply reply;
  ReadingPayloadValues& values = reply.values;
  values.title = fields.text("title");
  values.kind = fields.text("kind");
  values.origin = fields.optionalText("origin").value_or(QString());
  // The upper limit keeps the value well within an int, so the cast loses nothing.
  values.minutes = static_cast<int>(fields.integer("minutes", 0, 100'000));
  values.level = fields.optionalText("level");
  values.sourceLevel = fields.optionalText("sourceLevel");
  values.topic = fields.optionalText("topic");
  values.videoID = fields.optionalText("videoID");
  values.language = fields.optionalText("language");
  if (present(object, "captionsManual")) values.captionsManual = fields.boolean("captionsManual");
  if (!fields.ok()) return fail(QStringLiteral("the reading: ") + fields.error());
  // The streamed entries are moved in before those inside the reading are appended, which sets
  // their order: two streamed sections and one inside give three, the inside one last.
  values.sections = std::move(sections_);
  values.captions = std::move(captions_);
  if (present(object, "sections") && !appendSections(object.value(QLatin1String("sections")), values.sections, why)) {
    return fail(why);
  }
  if (present(object, "captions") && !appendCaptions(object.value(QLatin1String("captions")), values.captions, why)) {
    return fail(why);
  }
  // Checked only after both sources are joined, since either alone may supply the sections.
  if (values.sections.isEmpty()) return fail(QStringLiteral("the reading has no section"));
  if (hasSource_) reply.sourceText = std::move(source_);
  // Stored before the last step is reported, so a handler that asks done() during that call gets
  // true.
  reply_ = std::move(reply);
  reach(kDone);
  return false;  // nothing after the reading is read
}

}  // namespace dravin
