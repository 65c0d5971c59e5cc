#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <vector>

#include "platform/store/Record.h"

namespace dravin {

class DeletedCapture;
class DeletedWord;
class Word;

namespace store {
class Context;
}

// The notebook's own use-cases on a context that are not a save of a
// selection.
class Notebook {
 public:
  // Deletes a word on the learner's request and leaves the tombstones by
  // which the next push removes its rows from the backend: one per capture
  // that has a row (a sync id), and one for the word when its row was ever
  // stored or pulled (a synced fingerprint, the empty one included). Every
  // tombstone carries `at`. The captures and sentences go with the word;
  // nothing else is touched. Only the context changes: the caller saves.
  static void deleteWord(const store::Ref<Word>& word, store::Context& context, const QDateTime& at);

  // The tombstones a push sends, in chunks of at most kTombstoneChunk. A
  // chunk whose server calls succeeded is removed with `sent`; one that
  // failed stays with every later one, to be sent by the next push (the
  // removal, like the tombstones, reaches the file at the next save).
  static constexpr size_t kTombstoneChunk = 400;
  static std::vector<std::vector<store::Ref<DeletedCapture>>> captureTombstones(store::Context& context);
  static std::vector<std::vector<store::Ref<DeletedWord>>> wordTombstones(store::Context& context);
  static void sent(const std::vector<store::Ref<DeletedCapture>>& chunk, store::Context& context);
  static void sent(const std::vector<store::Ref<DeletedWord>>& chunk, store::Context& context);

  // The lemmas of a chunk whose rows are to be removed: each once, never
  // the empty one, nor one the notebook holds again (exactly, or with its
  // first letter's case flipped: saved again, or the survivor of a merge).
  // When none is left the chunk is sent without a server call.
  static QSet<QString> retiredLemmas(const std::vector<store::Ref<DeletedWord>>& chunk, store::Context& context);
};

}  // namespace dravin
