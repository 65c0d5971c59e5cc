/*
 * Maps a word's tombstone to its two stored fields; default construction leaves the lemma empty
 * and takes the current time.
 */
#include "core/notebook/DeletedWord.h"

namespace dravin {

void DeletedWord::describe(store::Entity<DeletedWord>& e) {
  e.field("lemma", &DeletedWord::lemma).field("deletedAt", &DeletedWord::deletedAt);
}

DeletedWord::DeletedWord() = default;

DeletedWord::DeletedWord(const QString& lemma, const QDateTime& deletedAt) : lemma(lemma), deletedAt(deletedAt) {}

}  // namespace dravin
