/*
 * Asks the API server to write a persona story and turns its reply into a PersonaStory. The
 * request body joins the learner's input with the two languages and, when there is one, a summary
 * of the previous story with its age in days. The reply is decoded into a payload, whose texts are
 * then trimmed and completed with what the server does not send: time, fingerprint and target.
 * Failures of sending and of decoding both reach the caller as a ReadingFailure.
 */
#include "core/persona/PersonaStoryClient.h"

#include <QJsonObject>
#include <QNetworkRequest>

#include <cmath>
#include <utility>

#include "core/notebook/JsonFields.h"

namespace dravin {

namespace {

constexpr double kDay = 86'400;

// A part whose text is only white space loses its basis too, so no basis is left standing without
// the text it explains.
PersonaStory::Part trimmedPart(const PersonaStory::Part& part) {
  const QString text = part.text.trimmed();
  if (text.isEmpty()) return {};
  return {text, part.basis.trimmed()};
}

}  // namespace

PersonaStoryClient::Previous::Previous(const PersonaStory& story, const QDateTime& now)
    : line(story.line),
      opening(story.opening),
      voice(story.voice.text),
      works(story.works.text),
      habit(story.habit.text),
      drawn(story.drawn.text) {
  // Whole days, cut rather than rounded: 129,600 seconds is 1.5 days and gives 1. A story dated
  // after `now`, as when the clock was set back, gives 0 instead of a negative age.
  const double days = std::trunc((ReferenceTime::seconds(now) - story.generatedAt) / kDay);
  daysAgo = days > 0 ? static_cast<qint64>(days) : 0;
}

QJsonObject PersonaStoryClient::Previous::toJson() const {
  return QJsonObject{{QStringLiteral("daysAgo"), daysAgo}, {QStringLiteral("line"), line},
                     {QStringLiteral("opening"), opening}, {QStringLiteral("voice"), voice},
                     {QStringLiteral("works"), works},     {QStringLiteral("habit"), habit},
                     {QStringLiteral("drawn"), drawn}};
}

std::optional<PersonaStoryClient::Payload> PersonaStoryClient::Payload::fromJson(const QJsonDocument& document,
                                                                                 QString& why) {
  const QJsonObject object = document.object();
  // object() gives an empty object for a document that holds something else, so the null value is
  // passed on to let the reader tell the two apart.
  JsonFields fields(document.isObject() ? QJsonValue(object) : QJsonValue());
  Payload out;
  out.line = fields.text("line");
  out.opening = fields.text("opening");
  out.unknown = fields.text("unknown");
  out.habitKind = fields.optionalText("habitKind");
  out.version = fields.optionalText("version");
  if (!fields.report(&why)) return std::nullopt;
  // Pairs each key with the field it fills. The first part that does not read ends the loop, and
  // `why` names its key.
  const std::pair<const char*, PersonaStory::Part*> parts[] = {
      {"voice", &out.voice}, {"works", &out.works}, {"habit", &out.habit}, {"drawn", &out.drawn}};
  for (const auto& [key, part] : parts) {
    QString partWhy;
    const auto read = PersonaStory::Part::fromJson(object.value(QLatin1String(key)), &partWhy);
    if (!read) {
      why = QStringLiteral("\"%1\" %2").arg(QLatin1String(key), partWhy);
      return std::nullopt;
    }
    *part = *read;
  }
  return out;
}

// The network manager is borrowed, not owned, and has to outlive the client and its running
// requests.
PersonaStoryClient::PersonaStoryClient(QNetworkAccessManager& session, const NetworkReachability& reachability,
                                       APIAddresses server, std::chrono::milliseconds requestTimeout,
                                       std::chrono::milliseconds sessionTimeout)
    : session_(session),
      reachability_(reachability),
      server_(std::move(server)),
      requestTimeout_(requestTimeout),
      sessionTimeout_(sessionTimeout) {}

QByteArray PersonaStoryClient::body(const PersonaStoryInput& input, const std::optional<PersonaStory>& previous,
                                    const QString& source, const QString& target, const QDateTime& now) {
  // The members are a list, not a QJsonObject, which would sort its keys: the input's come first,
  // then source, target and the optional previous story.
  std::vector<JsonMember> members = input.members();
  members.push_back({"source", source});
  members.push_back({"target", target});
  if (previous) members.push_back({"previous", Previous(*previous, now).toJson()});
  return orderedJsonObject(members);
}

PersonaStory PersonaStoryClient::story(const Payload& payload, const LearningThread::Fingerprint& fingerprint,
                                       const QString& target, const QDateTime& now) {
  PersonaStory out;
  out.line = payload.line.trimmed();
  out.opening = payload.opening.trimmed();
  out.voice = trimmedPart(payload.voice);
  out.works = trimmedPart(payload.works);
  out.habit = trimmedPart(payload.habit);
  out.drawn = trimmedPart(payload.drawn);
  out.unknown = payload.unknown.trimmed();
  // The time is the caller's `now`, not one from the reply; the next request's `daysAgo` is
  // counted from it.
  out.generatedAt = ReferenceTime::seconds(now);
  out.fingerprint = fingerprint;
  out.target = target;
  // Kept as the server wrote it (not trimmed), but an empty kind is none.
  if (payload.habitKind && !payload.habitKind->isEmpty()) out.habitKind = payload.habitKind;
  return out;
}

// The arguments are taken by value because the coroutine still uses the input's fingerprint and
// the target after it resumes, when the caller's own objects may be gone.
QCoro::Task<Result<PersonaStoryClient::Written, ReadingFailure>> PersonaStoryClient::write(
    PersonaStoryInput input, std::optional<PersonaStory> previous, QString source, QString target) {
  QNetworkRequest request(DravinAPI::appending(server_.base, QString::fromLatin1(kPath)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  request.setTransferTimeout(static_cast<int>(requestTimeout_.count()));
  // The clock is read here for the previous story's age and again once the reply is in, so the new
  // story is dated by its arrival and not by the request.
  APIRequest call{request, QByteArrayLiteral("POST"),
                  body(input, previous, source, target, QDateTime::currentDateTimeUtc()), sessionTimeout_};
  APIResult<APIReply> sent = co_await DravinAPI::send(std::move(call), session_, reachability_, server_.fallback);
  if (!sent) co_return ReadingFailure::from(sent.error());
  Result<Payload, DictionaryError> decoded = DravinAPI::decode<Payload>(sent.value());
  if (!decoded) co_return ReadingFailure::from(APIError(decoded.error()));
  const Payload& payload = decoded.value();
  co_return Written{story(payload, input.fingerprint, target, QDateTime::currentDateTimeUtc()), payload.version};
}

}  // namespace dravin
