/*
 * Sorts a failed API call into one case and gives that case its line for the learner. `from`
 * settles what the error's kind alone decides and passes a bad response on to `fromCode`, which
 * looks at the reply's code and then its status. Two constant tables hold the mappings, so a new
 * code or wording is a change of rows.
 */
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

struct Message {
  ReadingFailure::Case failure;
  const char* text;
};

// Each case needs a row here; `message` returns an empty string for one without.
constexpr std::array<Message, 8> kMessages{{
    {ReadingFailure::Case::Offline, "You're offline. Connect to the internet and try again."},
    {ReadingFailure::Case::BadURL, "That doesn't look like a link to an article or a video."},
    {ReadingFailure::Case::Unreachable, "Couldn't open that page. Check the link, or paste the text instead."},
    {ReadingFailure::Case::NoTranscript, "This video has no captions to read."},
    {ReadingFailure::Case::NotOneVideo, "Paste the link of one video, not a playlist or a channel."},
    {ReadingFailure::Case::TooShort, "There isn't enough text here to make a reading."},
    {ReadingFailure::Case::Busy, "Dravin is busy right now. Try again in a minute."},
    {ReadingFailure::Case::Server, "Something went wrong while making the reading. Try again."},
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
    // This kind alone leaves the switch, because the reply's code and status can still narrow it
    // down.
    case DictionaryError::Case::BadResponse:
      break;
  }
  return fromCode(server->code(), server->status());
}

// A known code wins over the status: "too_short" with 429 is TooShort, while an unlisted code with
// 429 is Busy and with 503 is Server. The match is exact, including letter case.
ReadingFailure ReadingFailure::fromCode(const std::optional<QString>& code, int status) {
  if (code) {
    for (const CodeCase& row : kCodes) {
      if (*code == QLatin1String(row.code)) return ReadingFailure(row.failure);
    }
  }
  return ReadingFailure(status == 429 ? Case::Busy : Case::Server);
}

QString ReadingFailure::message() const {
  for (const Message& row : kMessages) {
    if (row.failure == kind_) return QString::fromUtf8(row.text);
  }
  return {};
}

}  // namespace dravin
