#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "core/api/DravinAPI.h"
#include "core/api/Result.h"
#include "core/reading/AskReply.h"
#include "core/reading/AskTurn.h"
#include "core/reading/PassageQuestion.h"
#include "core/reading/ReadStream.h"
#include "core/reading/ReadingPart.h"
#include "core/reading/ReadingFailure.h"
#include "core/reading/ReflectionReply.h"
#include "core/reading/SentenceBuild.h"
#include "core/reading/SourcePreview.h"
#include "core/reading/SourceRequest.h"

namespace dravin {

class NetworkReachability;

// How a reading is asked for: the level to write it at, whether that level
// explores one above the learner's, the languages of the source and of the
// meanings, and its place in a series.
struct ReadOptions {
  QString level;  // a CEFRLevel raw value
  bool exploration = false;
  QString source;
  QString target;
  std::optional<ReadingPart> part;
};

// A reflection answer to be checked ("v1/reflect").
struct ReflectRequest {
  QString section;   // the text the answer is about
  QString question;  // the question as it was shown
  QString answer;
  QString source;
  QString target;
  bool spoken = false;
  bool open = false;  // an open question (practice), not a section's main idea
};

// The API server's reading operations. Every failure reaches the caller as
// a `ReadingFailure`. GUI thread only; the service outlives its calls.
class ReadingService {
 public:
  // The service's own limits: idle per request, and the whole transfer.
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

  // A reading ("v1/read", streamed) and a link's preview ("v1/preview"):
  // the service's own limits.
  static constexpr const char* kReadPath = "v1/read";
  static constexpr const char* kPreviewPath = "v1/preview";
  // The new-reading sheet asks for a link's preview once the learner has
  // stopped typing for this long.
  static constexpr std::chrono::milliseconds kPreviewDelay{700};
  static constexpr qsizetype kTitleLimit = 200;
  // A part's text is at most a part and its slack; more is cut.
  static constexpr qsizetype kTextLimit = 12'000;

  // A question about a passage ("v1/question"): 20 s idle, 60 s whole.
  static constexpr const char* kQuestionPath = "v1/question";
  static constexpr std::chrono::milliseconds kQuestionIdleTimeout{20'000};
  static constexpr std::chrono::milliseconds kQuestionTimeout{60'000};
  static constexpr qsizetype kPassageLimit = 2000;

  // A sentence to rebuild ("v1/build"): 15 s idle, 60 s whole.
  static constexpr const char* kBuildPath = "v1/build";
  static constexpr std::chrono::milliseconds kBuildIdleTimeout{15'000};
  static constexpr std::chrono::milliseconds kBuildTimeout{60'000};
  static constexpr qsizetype kSentenceLimit = 240;

  // A reflection's check ("v1/reflect"): 30 s idle, 60 s whole.
  static constexpr const char* kReflectPath = "v1/reflect";
  static constexpr std::chrono::milliseconds kReflectIdleTimeout{30'000};
  static constexpr std::chrono::milliseconds kReflectTimeout{60'000};
  static constexpr qsizetype kSectionLimit = 8000;
  static constexpr qsizetype kReflectQuestionLimit = 200;
  static constexpr qsizetype kReflectAnswerLimit = 600;

  // Every call's idle and whole limits, which tests shorten.
  struct Limits {
    std::chrono::milliseconds sessionIdle = kSessionTimeout;
    std::chrono::milliseconds resource = kResourceTimeout;
    std::chrono::milliseconds askIdle = kAskIdleTimeout;
    std::chrono::milliseconds ask = kAskTimeout;
    std::chrono::milliseconds questionIdle = kQuestionIdleTimeout;
    std::chrono::milliseconds question = kQuestionTimeout;
    std::chrono::milliseconds buildIdle = kBuildIdleTimeout;
    std::chrono::milliseconds build = kBuildTimeout;
    std::chrono::milliseconds reflectIdle = kReflectIdleTimeout;
    std::chrono::milliseconds reflect = kReflectTimeout;
  };

  // Requests go through `session` to the server at `server`; a failed one
  // counts as offline when `reachability` reports no connection.
  ReadingService(QNetworkAccessManager& session, const NetworkReachability& reachability, APIAddresses server);
  ReadingService(QNetworkAccessManager& session, const NetworkReachability& reachability, APIAddresses server,
                 Limits limits);
  ~ReadingService();
  ReadingService(const ReadingService&) = delete;
  ReadingService& operator=(const ReadingService&) = delete;

  // Answers `question` about the text `about` with its context paragraph,
  // the conversation's earlier turns, whether the text is a saved word, and
  // the languages of the text and of the answer.
  QCoro::Task<Result<AskReply, ReadingFailure>> reply(QString question, QString about, QString context,
                                                      std::vector<AskTurn> earlier, bool savedWord,
                                                      QString source, QString target);

  // Makes a reading of the source: the stream's steps reach `onStep` as
  // they come (0 to 4); a line over 1 MiB, a stream over 32 MiB, a stream
  // idle past the session's limit or one that ends without its reading is
  // a `server` failure, and an error line names its own.
  QCoro::Task<Result<ReadReply, ReadingFailure>> read(SourceRequest request, ReadOptions options,
                                                      std::function<void(int)> onStep = {});
  // A link's title, site, picture and minutes.
  QCoro::Task<Result<SourcePreview, ReadingFailure>> preview(QUrl link, QString target);
  // A question about a passage; `open` asks for an open question.
  QCoro::Task<Result<PassageQuestion, ReadingFailure>> question(QString about, bool open, QString source,
                                                                QString target);
  // A sentence's translation and the wrong words to offer beside its own.
  QCoro::Task<Result<SentenceBuild, ReadingFailure>> build(QString sentence, QString source, QString target);
  // The server's check of a reflection answer.
  QCoro::Task<Result<Reflection::Reply, ReadingFailure>> reflect(ReflectRequest request);

  // The bodies, each text cut to its limit in user-perceived characters.
  // "v1/ask": the cut texts, the languages, the answered turns among the
  // last four earlier ones, and "focus": "word" for a saved word.
  static QJsonObject askBody(const QString& question, const QString& about, const QString& context,
                             const std::vector<AskTurn>& earlier, bool savedWord, const QString& source,
                             const QString& target);
  // "v1/read": "kind" ("link", "text" or "document") with "url" and, for a
  // video's start, "start"; or "text" and "title", and a document's
  // "fileType"; then "level", "exploration", "source", "target", and for a
  // part "part": {"series", "index", "count"}.
  static QJsonObject readBody(const SourceRequest& request, const ReadOptions& options);
  // "v1/preview": "url" and "target".
  static QJsonObject previewBody(const QUrl& link, const QString& target);
  // "v1/question": "passage" (2000), "source", "target", and "style":
  // "open" for an open question.
  static QJsonObject questionBody(const QString& about, bool open, const QString& source, const QString& target);
  // "v1/build": "sentence" (240), "source", "target".
  static QJsonObject buildBody(const QString& sentence, const QString& source, const QString& target);
  // "v1/reflect": "section" (8000), "question" (200), "answer" (trimmed,
  // 600), "source", "target", and the texts "true" under "spoken" and
  // "open" when they hold.
  static QJsonObject reflectBody(const ReflectRequest& request);

  const QUrl& baseURL() const { return server_.base; }

 private:
  template <class T>
  QCoro::Task<Result<T, ReadingFailure>> call(const char* path, QJsonObject body, std::chrono::milliseconds idle,
                                              std::chrono::milliseconds whole);

  APIAddresses server_;
  QNetworkAccessManager& session_;
  const NetworkReachability& reachability_;
  Limits limits_;
};

}  // namespace dravin
