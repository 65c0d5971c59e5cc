/*
 * Gathers the records a push must send into one snapshot. Words, captures, sentences and readings
 * are fetched whole and filtered in memory by predicate functions, while evidence is narrowed in
 * the store's query by its flag. Changes made after the scan are found only by a new one.
 */
#include "core/sync/PushScan.h"

#include "core/notebook/Capture.h"
#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "core/notebook/WrittenSentence.h"
#include "core/sync/Fingerprint.h"
#include "core/sync/ReadingRows.h"
#include "platform/store/Context.h"

namespace dravin {

namespace {

// Takes the list by value and erases in place what `keep` refuses, so the rest stay in fetch
// order. Each reference is dereferenced and must not be null.
template <class T, class Keep>
std::vector<store::Ref<T>> kept(std::vector<store::Ref<T>> records, Keep keep) {
  std::erase_if(records, [&](const store::Ref<T>& r) { return !keep(*r); });
  return records;
}

}  // namespace

PushScan PushScan::of(store::Context& context) {
  PushScan scan;
  scan.words = kept(context.fetch<Word>(), [](const Word& w) { return hasChanges(w); });
  // A capture or sentence without a word has no lemma to be filed under.
  scan.captures = kept(context.fetch<Capture>(), [](const Capture& c) { return c.word && needsPush(c); });
  scan.sentences =
      kept(context.fetch<WrittenSentence>(), [](const WrittenSentence& s) { return s.word && needsPush(s); });
  scan.evidence = context.fetch(
      store::Fetch<LearnerEvidence>().where(&LearnerEvidence::needsPush, store::Op::Equal, store::Value{true}));
  scan.readings = kept(context.fetch<StoredReading>(), [](const StoredReading& r) { return needsPush(r); });
  return scan;
}

bool PushScan::empty() const {
  return words.empty() && captures.empty() && sentences.empty() && evidence.empty() && readings.empty();
}

}  // namespace dravin
