#include "core/reading/ReadingFailure.h"

#include <array>

namespace dravin {

namespace {

struct CodeCase {
  const char* code;
  ReadingFailure::Case failure;
};

constexpr std::array<CodeCase, 6> kCodes{{
    {"bad_url", ReadingFailure::Case::BadURL},
    {"unreachable", ReadingFailure::Case::Unreachable},
    {"no_transcript", ReadingFailure::Case::NoTranscript},
    {"not_one_video", ReadingFailure::Case::NotOneVideo},
    {"too_short", ReadingFailure::Case::TooShort},
    {"empty_source", ReadingFailure::Case::TooShort},
}};

}  // namespace

ReadingFailure ReadingFailure::from(const APIError& error) {
  const DictionaryError* server = error.dictionaryError();
  if (server == nullptr) return ReadingFailure(Case::Server);
  switch (server->kind()) {
    case DictionaryError::Case::Offline:
      return ReadingFailure(Case::Offline);
    case DictionaryError::Case::Decoding:
      return ReadingFailure(Case::Server);
    case DictionaryError::Case::BadResponse:
      break;
  }
  if (server->code()) {
    for (const CodeCase& row : kCodes) {
      if (*server->code() == QLatin1String(row.code)) return ReadingFailure(row.failure);
    }
  }
  return ReadingFailure(server->status() == 429 ? Case::Busy : Case::Server);
}

}  // namespace dravin
