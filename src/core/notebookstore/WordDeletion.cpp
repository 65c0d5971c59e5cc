/*
 * Inserts the tombstones for a word and its captures while their ids and lemma are still at hand,
 * then removes the word itself.
 */
#include "core/notebookstore/WordDeletion.h"

#include "core/notebook/DeletedCapture.h"
#include "core/notebook/DeletedWord.h"
#include "core/notebook/Word.h"
#include "platform/store/Context.h"

namespace dravin::WordDeletion {

void remove(const store::Ref<Word>& word, store::Context& context, const QDateTime& at) {
  // A word already deleted gets no second set of tombstones.
  if (!word || word->isDeleted()) return;
  for (const auto& capture : word->captures.all()) {
    if (capture->syncID) context.insert(std::make_shared<DeletedCapture>(*capture->syncID, word->lemma, at));
  }
  if (word->syncedFingerprint) context.insert(std::make_shared<DeletedWord>(word->lemma, at));
  context.remove(word);
}

}  // namespace dravin::WordDeletion
