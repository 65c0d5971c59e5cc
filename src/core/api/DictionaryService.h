#pragma once

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "core/api/APIError.h"
#include "core/api/DictionaryEntry.h"
#include "core/api/DravinAPI.h"

namespace dravin {

class NetworkReachability;

// The client of the dictionary endpoint "v1/define": posts a word with its
// source and target languages and returns the entry. A transfer that fails
// for another reason than a missing connection is tried once more, 0.6 s
// later, on the server's second host.
//
// Runs on the GUI thread; the service must outlive the calls it makes.
class DictionaryService {
 public:
  static constexpr std::chrono::milliseconds kSessionTimeout{12'000};  // idle, per request
  static constexpr std::chrono::milliseconds kRequestTimeout{60'000};  // the whole transfer
  static constexpr std::chrono::milliseconds kRetryDelay{600};
  // An entry is a few kilobytes; a reply past this is refused unread.
  static constexpr qint64 kReplyLimit = 1024 * 1024;
  static constexpr const char* kPath = "v1/define";

  // Requests go through `session` to the server at `server`; a failed one
  // counts as offline when `reachability` reports no connection. With an
  // idle time-out (the application's is kSessionTimeout) every request gives
  // up after that long without data.
  DictionaryService(QNetworkAccessManager& session, const NetworkReachability& reachability, APIAddresses server,
                    std::optional<std::chrono::milliseconds> idleTimeout = std::nullopt);

  // The entry for `word`, a word or expression in the language `source`,
  // explained in the language `target`.
  QCoro::Task<APIResult<DictionaryEntry>> define(QString word, QString source, QString target);

  const QUrl& baseURL() const { return server_.base; }

 private:
  QCoro::Task<APIResult<APIReply>> perform(APIRequest request);

  APIAddresses server_;
  QNetworkAccessManager& session_;
  const NetworkReachability& reachability_;
  std::optional<std::chrono::milliseconds> idleTimeout_;
};

}  // namespace dravin
