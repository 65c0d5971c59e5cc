#pragma once

#include <vector>

#include "platform/store/Record.h"

namespace dravin {

class Capture;
class LearnerEvidence;
class StoredReading;
class Word;
class WrittenSentence;

namespace store {
class Context;
}

// The notebook's records that have changes to send, found as a push finds
// them: words and readings whose fingerprint moved since their row was last
// stored or pulled, captures and sentences with an owning word that need a
// push, and learner evidence flagged for one. Reads the context only.
struct PushScan {
  std::vector<store::Ref<Word>> words;
  std::vector<store::Ref<Capture>> captures;
  std::vector<store::Ref<WrittenSentence>> sentences;
  std::vector<store::Ref<LearnerEvidence>> evidence;
  std::vector<store::Ref<StoredReading>> readings;

  static PushScan of(store::Context& context);
  bool empty() const;
};

}  // namespace dravin
