#pragma once

#include <QString>

#include <optional>

namespace dravin {

// The failure of a call to the API server that the server or the
// connection caused: a reply that is not a success, a success that does not
// decode, or no connection at all. Every other transfer failure reaches the
// caller as a `TransportError`.
class DictionaryError {
 public:
  enum class Case { BadResponse, Decoding, Offline };

  DictionaryError() = default;
  // The reply was not HTTP (status -1, no code) or its status was outside
  // 200 to 299; `code` is the error code the server put in the body.
  static DictionaryError badResponse(int status, std::optional<QString> code = std::nullopt);
  // A 2xx reply whose body is not the expected type; `reason` is the
  // decoder's account of why (for the log, never shown).
  static DictionaryError decoding(QString reason);
  // The computer is not connected to the internet.
  static DictionaryError offline();

  Case kind() const { return kind_; }
  int status() const { return status_; }
  const std::optional<QString>& code() const { return code_; }
  const QString& reason() const { return reason_; }

  // The line shown to the learner; the server's code is not part of it.
  QString errorDescription() const;

  bool operator==(const DictionaryError&) const = default;

 private:
  Case kind_ = Case::Offline;
  int status_ = 0;
  std::optional<QString> code_;
  QString reason_;
};

}  // namespace dravin
