/*
 * Deletes words while leaving tombstones behind, and serves those tombstones to a push. A push
 * takes them in chunks, asks which lemmas of a word chunk still need removing, and hands each
 * delivered chunk back to be dropped. All state lives in the context passed in, and nothing here
 * saves it.
 */
#include "core/notebookstore/Notebook.h"

#include "core/notebook/Capture.h"
#include "core/notebook/DeletedCapture.h"
#include "core/notebook/DeletedWord.h"
#include "core/notebook/Word.h"
#include "core/notebookstore/SmartMerge.h"
#include "platform/store/Context.h"

namespace dravin {

void Notebook::deleteWord(const store::Ref<Word>& word, store::Context& context, const QDateTime& at) {
  // A capture that never had a row (never uploaded, never pulled) leaves
  // nothing to remove on the server.
  for (const auto& capture : word->captures.all()) {
    if (capture->syncID) context.insert(std::make_shared<DeletedCapture>(*capture->syncID, word->lemma, at));
  }
  if (word->syncedFingerprint) context.insert(std::make_shared<DeletedWord>(word->lemma, at));
  // Comes last because the tombstones above are built from the word's captures, lemma and
  // fingerprint.
  context.remove(word);
}

namespace {

template <class T>
std::vector<std::vector<store::Ref<T>>> chunked(std::vector<store::Ref<T>> all) {
  std::vector<std::vector<store::Ref<T>>> chunks;
  // With 1000 tombstones the chunks hold 400, 400 and 200; the min keeps the last one within the
  // list. No tombstones give no chunks, so a caller's loop does not run.
  for (size_t i = 0; i < all.size(); i += Notebook::kTombstoneChunk) {
    const auto end = all.begin() + std::ptrdiff_t(std::min(all.size(), i + Notebook::kTombstoneChunk));
    chunks.emplace_back(all.begin() + std::ptrdiff_t(i), end);
  }
  return chunks;
}

template <class T>
void removeAll(const std::vector<store::Ref<T>>& chunk, store::Context& context) {
  for (const auto& tombstone : chunk) context.remove(tombstone);
}

}  // namespace

std::vector<std::vector<store::Ref<DeletedCapture>>> Notebook::captureTombstones(store::Context& context) {
  return chunked(context.fetch<DeletedCapture>());
}

std::vector<std::vector<store::Ref<DeletedWord>>> Notebook::wordTombstones(store::Context& context) {
  return chunked(context.fetch<DeletedWord>());
}

void Notebook::sent(const std::vector<store::Ref<DeletedCapture>>& chunk, store::Context& context) {
  removeAll(chunk, context);
}

void Notebook::sent(const std::vector<store::Ref<DeletedWord>>& chunk, store::Context& context) {
  removeAll(chunk, context);
}

// The set folds repeated lemmas into one before the notebook is searched, so each lemma costs one
// lookup.
QSet<QString> Notebook::retiredLemmas(const std::vector<store::Ref<DeletedWord>>& chunk, store::Context& context) {
  QSet<QString> lemmas;
  for (const auto& tombstone : chunk) {
    if (!tombstone->lemma.isEmpty()) lemmas.insert(tombstone->lemma);
  }
  for (auto it = lemmas.begin(); it != lemmas.end();) {
    // The lookup reads the lemma before it is erased, and erase returns the next position, which
    // keeps the loop valid while the set shrinks.
    it = SmartMerge::existingWord(*it, context) ? lemmas.erase(it) : std::next(it);
  }
  return lemmas;
}

}  // namespace dravin
