/*
 * Looks up one word by posting JSON and decoding the answer. The public call, define, builds the
 * request and awaits perform, which sends it and, after some transfer failures, pauses and sends
 * it once more. Only define judges the status and body; failures come back as values in the
 * result.
 */
#include "core/api/DictionaryService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <utility>

namespace dravin {

namespace {

// A precise timer: a coarse one may fire up to 5% early.
QCoro::Task<> pause(std::chrono::milliseconds duration) {
  // The timer lives in the coroutine's frame, so it survives the suspension and goes away with the
  // task.
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setSingleShot(true);
  timer.start(duration);
  co_await timer;
}

}  // namespace

DictionaryService::DictionaryService(QNetworkAccessManager& session, const NetworkReachability& reachability,
                                     APIAddresses server, std::optional<std::chrono::milliseconds> idleTimeout)
    : server_(std::move(server)),
      session_(session),
      reachability_(reachability),
      idleTimeout_(idleTimeout) {}

QCoro::Task<APIResult<DictionaryEntry>> DictionaryService::define(QString word, QString source, QString target) {
  const QJsonObject body{{QStringLiteral("word"), word}, {QStringLiteral("source"), source}, {QStringLiteral("target"), target}};

  QNetworkRequest request(DravinAPI::appending(server_.base, QString::fromLatin1(kPath)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
  // Set on the request itself, so the retry, which is a copy, keeps the same idle limit.
  if (idleTimeout_) request.setTransferTimeout(static_cast<int>(idleTimeout_->count()));

  APIRequest call{request, QByteArrayLiteral("POST"), QJsonDocument(body).toJson(QJsonDocument::Compact), kRequestTimeout,
                  kReplyLimit};
  APIResult<APIReply> reply = co_await perform(std::move(call));
  if (!reply) co_return std::move(reply).error();
  Result<DictionaryEntry, DictionaryError> entry = DravinAPI::decode<DictionaryEntry>(reply.value());
  // Replies with an error status surface here as badResponse, because perform hands them back as
  // successful transfers.
  if (!entry) co_return APIError(std::move(entry).error());
  co_return std::move(entry).value();
}

QCoro::Task<APIResult<APIReply>> DictionaryService::perform(APIRequest request) {
  APIResult<APIReply> first = co_await DravinAPI::send(request, session_, reachability_, server_.fallback);
  // A reply of any status is an answer, and no connection will not mend
  // itself in 0.6 seconds: neither is retried.
  if (first.ok() || first.error().dictionaryError() != nullptr) co_return first;
  co_await pause(kRetryDelay);
  // With no other host to move to, the same address is tried again. Each send starts its own
  // 60-second limit, so one lookup can take about 120.6 seconds.
  const APIRequest retry = DravinAPI::onFallbackHost(request, server_.fallback).value_or(request);
  co_return co_await DravinAPI::send(retry, session_, reachability_, server_.fallback);
}

}  // namespace dravin
