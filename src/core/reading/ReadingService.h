#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <vector>

#include "core/api/DravinAPI.h"
#include "core/api/Result.h"
#include "core/reading/AskReply.h"
#include "core/reading/AskTurn.h"
#include "core/reading/ReadingFailure.h"

namespace dravin {

class NetworkReachability;

// The API server's reading operations. Every failure reaches the caller as
// a `ReadingFailure`. GUI thread only; the service outlives its calls.
class ReadingService {
 public:
  // The reading calls' own limits: idle per request, and the whole transfer.
  static constexpr std::chrono::milliseconds kSessionTimeout{45'000};
  static constexpr std::chrono::milliseconds kResourceTimeout{120'000};

  // A follow-up question ("v1/ask"): 25 s idle, 60 s for the whole transfer.
  static constexpr const char* kAskPath = "v1/ask";
  static constexpr std::chrono::milliseconds kAskIdleTimeout{25'000};
  static constexpr std::chrono::milliseconds kAskTimeout{60'000};
  // Cuts of the ask body, in user-perceived characters.
  static constexpr qsizetype kAskTextLimit = 600;
  static constexpr qsizetype kAskQuestionLimit = 300;
  static constexpr qsizetype kAskContextLimit = 1200;
  static constexpr qsizetype kAskAnswerLimit = 1200;
  static constexpr std::size_t kAskHistoryTurns = 4;

  // Requests go through `session` to the server at `server`; a failed one
  // counts as offline when `reachability` reports no connection. Tests
  // shorten the question's limits.
  ReadingService(QNetworkAccessManager& session, const NetworkReachability& reachability, APIAddresses server,
                 std::chrono::milliseconds askIdleTimeout = kAskIdleTimeout,
                 std::chrono::milliseconds askTimeout = kAskTimeout);
  ~ReadingService();
  ReadingService(const ReadingService&) = delete;
  ReadingService& operator=(const ReadingService&) = delete;

  // Answers `question` about the text `about` with its context paragraph,
  // the conversation's earlier turns, whether the text is a saved word, and
  // the languages of the text and of the answer.
  QCoro::Task<Result<AskReply, ReadingFailure>> reply(QString question, QString about, QString context,
                                                      std::vector<AskTurn> earlier, bool savedWord,
                                                      QString source, QString target);

  // The "v1/ask" body: the cut texts, the languages, the answered turns
  // among the last four earlier ones, and "focus": "word" for a saved word
  // (no "focus" otherwise).
  static QJsonObject askBody(const QString& question, const QString& about, const QString& context,
                             const std::vector<AskTurn>& earlier, bool savedWord, const QString& source,
                             const QString& target);

  const QUrl& baseURL() const { return server_.base; }

 private:
  APIAddresses server_;
  QNetworkAccessManager& session_;
  const NetworkReachability& reachability_;
  std::chrono::milliseconds askIdleTimeout_;
  std::chrono::milliseconds askTimeout_;
};

}  // namespace dravin
