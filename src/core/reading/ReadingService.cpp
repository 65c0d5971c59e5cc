#include "core/reading/ReadingService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

#include <algorithm>
#include <utility>

#include "core/api/DravinAPI.h"
#include "core/text/Graphemes.h"

namespace dravin {

ReadingService::ReadingService(QNetworkAccessManager& session, const NetworkReachability& reachability,
                               APIAddresses server, std::chrono::milliseconds askIdleTimeout,
                               std::chrono::milliseconds askTimeout)
    : server_(std::move(server)),
      session_(session),
      reachability_(reachability),
      askIdleTimeout_(askIdleTimeout),
      askTimeout_(askTimeout) {}

ReadingService::~ReadingService() = default;

QJsonObject ReadingService::askBody(const QString& question, const QString& about, const QString& context,
                                    const std::vector<AskTurn>& earlier, bool savedWord, const QString& source,
                                    const QString& target) {
  // The last four turns, oldest first; the unanswered among them are left
  // out, not replaced by older ones.
  QJsonArray history;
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
  if (savedWord) body.insert(QStringLiteral("focus"), QStringLiteral("word"));
  return body;
}

QCoro::Task<Result<AskReply, ReadingFailure>> ReadingService::reply(QString question, QString about, QString context,
                                                                    std::vector<AskTurn> earlier, bool savedWord,
                                                                    QString source, QString target) {
  const QJsonObject body = askBody(question, about, context, earlier, savedWord, source, target);
  QNetworkRequest request(DravinAPI::appending(server_.base, QString::fromLatin1(kAskPath)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  request.setTransferTimeout(static_cast<int>(askIdleTimeout_.count()));
  APIRequest call{request, QByteArrayLiteral("POST"), QJsonDocument(body).toJson(QJsonDocument::Compact), askTimeout_};

  APIResult<APIReply> sent = co_await DravinAPI::send(std::move(call), session_, reachability_, server_.fallback);
  if (!sent) co_return ReadingFailure::from(sent.error());
  Result<AskReply, DictionaryError> decoded = DravinAPI::decode<AskReply>(sent.value());
  if (!decoded) co_return ReadingFailure::from(APIError(decoded.error()));
  co_return std::move(decoded).value();
}

}  // namespace dravin
