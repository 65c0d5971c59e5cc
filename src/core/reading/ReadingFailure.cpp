#include "core/reading/ReadingFailure.h"

#include <array>

namespace dravin {

namespace {

struct CodeCase {
  const char* code;
  ReadingFailure::Case failure;
};

constexpr std::array<CodeCase, 6> kCodes{{
    {"bad_url", ReadingFailure::Case::badURL},
    {"unreachable", ReadingFailure::Case::unreachable},
    {"no_transcript", ReadingFailure::Case::noTranscript},
    {"not_one_video", ReadingFailure::Case::notOneVideo},
    {"too_short", ReadingFailure::Case::tooShort},
    {"empty_source", ReadingFailure::Case::tooShort},
}};

}  // namespace

ReadingFailure ReadingFailure::from(const APIError& error) {
  const DictionaryError* server = error.dictionaryError();
  if (server == nullptr) return ReadingFailure(Case::server);
  switch (server->kind()) {
    case DictionaryError::Case::offline:
      return ReadingFailure(Case::offline);
    case DictionaryError::Case::decoding:
      return ReadingFailure(Case::server);
    case DictionaryError::Case::badResponse:
      break;
  }
  if (server->code()) {
    for (const CodeCase& row : kCodes) {
      if (*server->code() == QLatin1String(row.code)) return ReadingFailure(row.failure);
    }
  }
  return ReadingFailure(server->status() == 429 ? Case::busy : Case::server);
}

}  // namespace dravin
