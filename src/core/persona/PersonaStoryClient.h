#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "core/api/DravinAPI.h"
#include "core/api/Result.h"
#include "core/persona/PersonaStory.h"
#include "core/persona/PersonaStoryInput.h"
#include "core/reading/ReadingFailure.h"

namespace dravin {

class NetworkReachability;

// The API server's persona story ("v1/persona"): the learner's digest with
// the two languages and a summary of the story before, and the story it
// wrote back. Every failure reaches the caller as a `ReadingFailure`;
// nothing is retried or stored here. GUI thread only.
class PersonaStoryClient {
 public:
  static constexpr const char* kPath = "v1/persona";
  // Idle per request, and the whole transfer.
  static constexpr std::chrono::milliseconds kRequestTimeout{60'000};
  static constexpr std::chrono::milliseconds kSessionTimeout{70'000};

  // What is sent of the story before: how long ago it was written, its line
  // and opening, and the text of each part (not what it rests on).
  struct Previous {
    qint64 daysAgo = 0;  // whole days, never below 0
    QString line;
    QString opening;
    QString voice;
    QString works;
    QString habit;
    QString drawn;

    Previous(const PersonaStory& story, const QDateTime& now);
    QJsonObject toJson() const;
  };

  // The reply: every text required, each part with "text" and "basis".
  struct Payload {
    QString line;
    QString opening;
    PersonaStory::Part voice;
    PersonaStory::Part works;
    PersonaStory::Part habit;
    PersonaStory::Part drawn;
    QString unknown;
    std::optional<QString> habitKind;
    std::optional<QString> version;

    static std::optional<Payload> fromJson(const QJsonDocument& document, QString& why);
  };

  struct Written {
    PersonaStory story;
    std::optional<QString> version;
  };

  PersonaStoryClient(QNetworkAccessManager& session, const NetworkReachability& reachability, APIAddresses server,
                     std::chrono::milliseconds requestTimeout = kRequestTimeout,
                     std::chrono::milliseconds sessionTimeout = kSessionTimeout);

  // The body: the digest's members in their order, then "source", "target"
  // and "previous" (only with a previous story, summarised at `now`).
  static QByteArray body(const PersonaStoryInput& input, const std::optional<PersonaStory>& previous,
                         const QString& source, const QString& target, const QDateTime& now);
  // The story of a reply: texts trimmed, a part whose text is blank
  // emptied with its basis, an empty habit kind dropped; written at `now`
  // from the digest's fingerprint, in `target`.
  static PersonaStory story(const Payload& payload, const LearningThread::Fingerprint& fingerprint,
                            const QString& target, const QDateTime& now);

  QCoro::Task<Result<Written, ReadingFailure>> write(PersonaStoryInput input, std::optional<PersonaStory> previous,
                                                     QString source, QString target);

 private:
  QNetworkAccessManager& session_;
  const NetworkReachability& reachability_;
  APIAddresses server_;
  std::chrono::milliseconds requestTimeout_;
  std::chrono::milliseconds sessionTimeout_;
};

}  // namespace dravin
