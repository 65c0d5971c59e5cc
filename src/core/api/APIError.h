#pragma once

#include <QNetworkReply>
#include <QString>

#include <variant>

#include "core/api/DictionaryError.h"
#include "core/api/Result.h"

namespace dravin {

// A transfer that failed for another reason than a missing connection
// (time-out, host not found, connection refused or lost, cancellation),
// passed on as the network layer reported it.
struct TransportError {
  QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
  QString message;
  bool operator==(const TransportError&) const = default;
};

// Whatever a call to the API server can fail with.
class APIError {
 public:
  APIError() = default;
  APIError(DictionaryError error) : failure_(std::move(error)) {}
  APIError(TransportError error) : failure_(std::move(error)) {}

  // The server's or the connection's failure, or nothing for a transfer failure.
  const DictionaryError* dictionaryError() const { return std::get_if<DictionaryError>(&failure_); }
  const TransportError* transportError() const { return std::get_if<TransportError>(&failure_); }

  // The line shown to the learner.
  QString description() const {
    if (const auto* e = dictionaryError()) return e->errorDescription();
    return std::get<TransportError>(failure_).message;
  }

  bool operator==(const APIError&) const = default;

 private:
  std::variant<DictionaryError, TransportError> failure_;
};

template <class T>
using APIResult = Result<T, APIError>;

}  // namespace dravin
