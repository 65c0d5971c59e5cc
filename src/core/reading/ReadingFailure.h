#pragma once

#include <QString>

#include <optional>

#include "core/api/APIError.h"
#include "core/notebook/RawEnum.h"

namespace dravin {

// The one failure of the API server's reading, question and story calls.
class ReadingFailure {
 public:
  enum class Case { Offline, BadURL, Unreachable, NoTranscript, NotOneVideo, TooShort, Busy, Server };

  ReadingFailure() = default;
  explicit ReadingFailure(Case kind) : kind_(kind) {}

  // Any failure of a call to the API server: no connection is `offline`; a
  // reply's error code names its case ("bad_url", "unreachable",
  // "no_transcript", "not_one_video", "too_short" or "empty_source"); any
  // other code, or none, is `busy` for status 429 and `server` otherwise,
  // as are undecodable replies and every transfer failure.
  static ReadingFailure from(const APIError& error);
  // The case a reply's error code names, else `busy` for status 429 and
  // `server` for any other.
  static ReadingFailure fromCode(const std::optional<QString>& code, int status);

  // The one line the learner sees.
  QString message() const;

  Case kind() const { return kind_; }
  bool operator==(const ReadingFailure&) const = default;

 private:
  Case kind_ = Case::Server;
};

template <>
struct RawValues<ReadingFailure::Case> {
  static constexpr std::array<RawValue<ReadingFailure::Case>, 8> table{{
      {ReadingFailure::Case::Offline, "offline"},
      {ReadingFailure::Case::BadURL, "badURL"},
      {ReadingFailure::Case::Unreachable, "unreachable"},
      {ReadingFailure::Case::NoTranscript, "noTranscript"},
      {ReadingFailure::Case::NotOneVideo, "notOneVideo"},
      {ReadingFailure::Case::TooShort, "tooShort"},
      {ReadingFailure::Case::Busy, "busy"},
      {ReadingFailure::Case::Server, "server"},
  }};
};

}  // namespace dravin
