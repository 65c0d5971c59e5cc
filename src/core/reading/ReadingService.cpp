/*
 * Turns each reading operation into one POST to the API server, and the answer into a typed reply
 * or a `ReadingFailure`. The public coroutines build a JSON body with the static body functions,
 * then hand it to `call`, which awaits the whole reply and decodes it in one piece. `read` takes
 * its own path: it feeds the chunks to a `ReadStream` as they arrive and asks that stream for the
 * reading once the transfer is over. The coroutines use the service's members after they resume,
 * so the service, the session and the reachability object must outlive every call under way.
 */
#include "core/reading/ReadingService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

#include <algorithm>
#include <utility>

#include "core/api/DravinAPI.h"
#include "core/notebook/RawEnum.h"
#include "core/text/Graphemes.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

// The two limits take different ways: `idle` becomes Qt's transfer timeout, which aborts a request
// once no bytes have moved for that long, while `whole` travels in the `APIRequest`. A slow stream
// that keeps sending can therefore pass `idle` many times over.
APIRequest post(const QUrl& base, const char* path, const QJsonObject& body, std::chrono::milliseconds idle,
                std::chrono::milliseconds whole) {
  QNetworkRequest request(DravinAPI::appending(base, QString::fromLatin1(path)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  // Qt takes the timeout as an int of milliseconds, and zero switches it off, so a shortened limit
  // has to stay above zero to have an effect.
  request.setTransferTimeout(static_cast<int>(idle.count()));
  return APIRequest{request, QByteArrayLiteral("POST"), QJsonDocument(body).toJson(QJsonDocument::Compact), whole};
}

}  // namespace

ReadingService::ReadingService(QNetworkAccessManager& session, const NetworkReachability& reachability,
                               APIAddresses server)
    : ReadingService(session, reachability, std::move(server), Limits{}) {}

// The session and the reachability object are kept as references and stay the caller's; the
// addresses and the limits are the service's own.
ReadingService::ReadingService(QNetworkAccessManager& session, const NetworkReachability& reachability,
                               APIAddresses server, Limits limits)
    : server_(std::move(server)), session_(session), reachability_(reachability), limits_(limits) {}

ReadingService::~ReadingService() = default;

// The common path of all operations but `read`. `T` is the reply type that `DravinAPI::decode` is
// to build. `path` is a bare pointer kept across the suspension, so it must point to text that
// outlives the call, as the `k…Path` constants do; `body` is held by value for the same reason.
template <class T>
QCoro::Task<Result<T, ReadingFailure>> ReadingService::call(const char* path, QJsonObject body,
                                                            std::chrono::milliseconds idle,
                                                            std::chrono::milliseconds whole) {
  APIResult<APIReply> sent = co_await DravinAPI::send(post(server_.base, path, body, idle, whole), session_, reachability_, server_.fallback);
  if (!sent) co_return ReadingFailure::from(sent.error());
  Result<T, DictionaryError> decoded = DravinAPI::decode<T>(sent.value());
  // A reply that can't be decoded is wrapped as an `APIError`, so that it goes through the same
  // mapping as a failed transfer and the caller has one kind of failure to handle.
  if (!decoded) co_return ReadingFailure::from(APIError(decoded.error()));
  co_return std::move(decoded).value();
}

QJsonObject ReadingService::askBody(const QString& question, const QString& about, const QString& context,
                                    const std::vector<AskTurn>& earlier, bool savedWord, const QString& source,
                                    const QString& target) {
  // The last four turns, oldest first; the unanswered among them are left
  // out, not replaced by older ones.
  QJsonArray history;
  // The sizes are unsigned, so the smaller of the two is subtracted to keep a short history from
  // wrapping around: 2 turns give 2 - 2 = 0 and all are looked at, 6 turns give 6 - 4 = 2 and the
  // turns at 2 to 5 are.
  const std::size_t from = earlier.size() - std::min(earlier.size(), kAskHistoryTurns);
  for (std::size_t i = from; i < earlier.size(); ++i) {
    const AskTurn& turn = earlier[i];
    if (!turn.answer) continue;
    history.append(QJsonObject{{QStringLiteral("question"), Graphemes::prefix(turn.question, kAskQuestionLimit)},
                               {QStringLiteral("answer"), Graphemes::prefix(*turn.answer, kAskAnswerLimit)}});
  }
  QJsonObject body{
      {QStringLiteral("text"), Graphemes::prefix(about, kAskTextLimit)},
      {QStringLiteral("question"), Graphemes::prefix(question, kAskQuestionLimit)},
      {QStringLiteral("context"), Graphemes::prefix(context, kAskContextLimit)},
      {QStringLiteral("source"), source},
      {QStringLiteral("target"), target},
      {QStringLiteral("history"), history},
  };
  // An ordinary text has no "focus" member at all, rather than one with another value.
  if (savedWord) body.insert(QStringLiteral("focus"), QStringLiteral("word"));
  return body;
}

// The source decides the first members and the options the rest. A link sends only its address and
// start, since it holds no text here; whatever is neither a link nor a document goes as "text".
QJsonObject ReadingService::readBody(const SourceRequest& request, const ReadOptions& options) {
  QJsonObject body;
  if (const SourceRequest::Link* link = request.asLink()) {
    body.insert(QStringLiteral("kind"), QStringLiteral("link"));
    // The encoded form is plain ASCII, with a space as %20, so the address survives the JSON
    // unchanged.
    body.insert(QStringLiteral("url"), link->url.toString(QUrl::FullyEncoded));
    // A start of zero or less says no more than the link alone, so it is left out.
    if (link->start && *link->start > 0) body.insert(QStringLiteral("start"), *link->start);
  } else {
    const bool document = request.asDocument() != nullptr;
    body.insert(QStringLiteral("kind"), document ? QStringLiteral("document") : QStringLiteral("text"));
    body.insert(QStringLiteral("text"), Graphemes::prefix(request.heldText(), kTextLimit));
    body.insert(QStringLiteral("title"), Graphemes::prefix(request.title(), kTitleLimit));
    if (document) body.insert(QStringLiteral("fileType"), raw(request.asDocument()->fileType));
  }
  body.insert(QStringLiteral("level"), options.level);
  body.insert(QStringLiteral("exploration"), options.exploration);
  body.insert(QStringLiteral("source"), options.source);
  body.insert(QStringLiteral("target"), options.target);
  if (options.part) {
    body.insert(QStringLiteral("part"), QJsonObject{{QStringLiteral("series"), options.part->series},
                                                    {QStringLiteral("index"), options.part->index},
                                                    {QStringLiteral("count"), options.part->count}});
  }
  return body;
}

QJsonObject ReadingService::previewBody(const QUrl& link, const QString& target) {
  return QJsonObject{{QStringLiteral("url"), link.toString(QUrl::FullyEncoded)}, {QStringLiteral("target"), target}};
}

QJsonObject ReadingService::questionBody(const QString& about, bool open, const QString& source,
                                         const QString& target) {
  QJsonObject body{{QStringLiteral("passage"), Graphemes::prefix(about, kPassageLimit)},
                   {QStringLiteral("source"), source},
                   {QStringLiteral("target"), target}};
  // Without "style" the request is for an ordinary question; the flag is never sent as false.
  if (open) body.insert(QStringLiteral("style"), QStringLiteral("open"));
  return body;
}

QJsonObject ReadingService::buildBody(const QString& sentence, const QString& source, const QString& target) {
  return QJsonObject{{QStringLiteral("sentence"), Graphemes::prefix(sentence, kSentenceLimit)},
                     {QStringLiteral("source"), source},
                     {QStringLiteral("target"), target}};
}

QJsonObject ReadingService::reflectBody(const ReflectRequest& request) {
  QJsonObject body{{QStringLiteral("section"), Graphemes::prefix(request.section, kSectionLimit)},
                   {QStringLiteral("question"), Graphemes::prefix(request.question, kReflectQuestionLimit)},
                   {QStringLiteral("answer"), Graphemes::prefix(request.answer.trimmed(), kReflectAnswerLimit)},
                   {QStringLiteral("source"), request.source},
                   {QStringLiteral("target"), request.target}};
  // Both flags go as the text "true", not as a JSON boolean, and are absent when they don't hold.
  if (request.spoken) body.insert(QStringLiteral("spoken"), QStringLiteral("true"));
  if (request.open) body.insert(QStringLiteral("open"), QStringLiteral("true"));
  return body;
}

// The arguments are taken by value because the coroutine may outlive the caller's statement, and
// references would then dangle. `askBody` can take references, as it is done before `call` starts.
QCoro::Task<Result<AskReply, ReadingFailure>> ReadingService::reply(QString question, QString about, QString context,
                                                                    std::vector<AskTurn> earlier, bool savedWord,
                                                                    QString source, QString target) {
  co_return co_await call<AskReply>(kAskPath, askBody(question, about, context, earlier, savedWord, source, target),
                                    limits_.askIdle, limits_.ask);
}

QCoro::Task<Result<ReadReply, ReadingFailure>> ReadingService::read(SourceRequest request, ReadOptions options,
                                                                    std::function<void(int)> onStep) {
  // The stream lives in this coroutine's frame and `onData` below refers to it. That holds because
  // the frame stays alive while `send` is awaited; the callback must not be kept and called after
  // that.
  ReadStream stream(std::move(onStep));
  APIRequest call = post(server_.base, kReadPath, readBody(request, options), limits_.sessionIdle, limits_.resource);
  // Asks for newline-delimited JSON, one value to a line, which is what lets steps be reported
  // before the reading is complete.
  call.request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/x-ndjson"));
  call.onData = [&stream](const QByteArray& chunk) { return stream.feed(chunk); };

  APIResult<APIReply> sent = co_await DravinAPI::send(std::move(call), session_, reachability_, server_.fallback);
  if (!sent) co_return ReadingFailure::from(sent.error());
  const APIReply& reply = sent.value();
  // The status is checked before the stream's result, so an error reply is reported by its status
  // and the server's code, not as a broken stream. With no status at all, -1 stands in and no code
  // is looked for.
  if (!reply.httpStatus || *reply.httpStatus < 200 || *reply.httpStatus > 299) {
    co_return ReadingFailure::from(APIError(DictionaryError::badResponse(
        reply.httpStatus.value_or(-1), reply.httpStatus ? DravinAPI::serverErrorCode(reply.data) : std::nullopt)));
  }
  ReadingFailure failure;
  QString why;
  // Asked only after the transfer has ended, when it is settled whether the reading came. Without
  // one, `failure` goes to the caller and `why` only to the log.
  std::optional<ReadReply> read = stream.finish(failure, why);
  if (!read) {
    qCWarning(lcApp, "reading: the stream failed: %s", qUtf8Printable(why));
    co_return failure;
  }
  co_return std::move(*read);
}

QCoro::Task<Result<SourcePreview, ReadingFailure>> ReadingService::preview(QUrl link, QString target) {
  co_return co_await call<SourcePreview>(kPreviewPath, previewBody(link, target), limits_.sessionIdle,
                                         limits_.resource);
}

QCoro::Task<Result<PassageQuestion, ReadingFailure>> ReadingService::question(QString about, bool open,
                                                                              QString source, QString target) {
  co_return co_await call<PassageQuestion>(kQuestionPath, questionBody(about, open, source, target),
                                           limits_.questionIdle, limits_.question);
}

QCoro::Task<Result<SentenceBuild, ReadingFailure>> ReadingService::build(QString sentence, QString source,
                                                                         QString target) {
  co_return co_await call<SentenceBuild>(kBuildPath, buildBody(sentence, source, target), limits_.buildIdle,
                                         limits_.build);
}

// `request` is the coroutine's own copy, and `reflectBody` has read it before anything suspends.
QCoro::Task<Result<Reflection::Reply, ReadingFailure>> ReadingService::reflect(ReflectRequest request) {
  co_return co_await call<Reflection::Reply>(kReflectPath, reflectBody(request), limits_.reflectIdle,
                                             limits_.reflect);
}

}  // namespace dravin
