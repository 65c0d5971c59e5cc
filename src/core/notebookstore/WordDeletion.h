#pragma once

#include <QDateTime>

#include "platform/store/Record.h"

namespace dravin {

class Word;
namespace store {
class Context;
}

// Deleting a saved word so that sync deletes it everywhere: a tombstone
// dated `at` for each of its captures the server holds (those with a sync
// id) and one for the word when it was uploaded, then the word with its
// captures and written sentences. Nothing is saved here: the caller's save
// writes the tombstones and the deletion together, or neither.
namespace WordDeletion {
void remove(const store::Ref<Word>& word, store::Context& context, const QDateTime& at);
}  // namespace WordDeletion

}  // namespace dravin
