/*
 * Keeps the shelf in step with the store. A save that touches readings, words or captures starts a
 * zero timer, and refresh then reads everything anew, derives the shelf and its split, and emits
 * changed.
 */
#include "app/library/ShelfModel.h"

#include "core/notebook/Capture.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "core/notebookstore/Store.h"
#include "core/reading/ReadingRemoval.h"
#include "core/reading/ReadingSeries.h"

namespace dravin {

ShelfModel::ShelfModel(Store& store, ReadingRemoval& removal, QObject* parent)
    : QObject(parent), store_(store), removal_(removal) {
  refresh_.setSingleShot(true);
  refresh_.setInterval(0);
  connect(&refresh_, &QTimer::timeout, this, &ShelfModel::refresh);
  connect(&store_.context(), &store::Context::recordsSaved, this, &ShelfModel::noteSaved);
  refresh();
}

void ShelfModel::noteSaved(const store::SavedRecords& records) {
  if (records.touches(typeid(StoredReading)) || records.touches(typeid(Word)) || records.touches(typeid(Capture))) {
    // Starting a running timer only restarts it, so several saves in one turn of the event loop
    // lead to one refresh.
    refresh_.start();
  }
}

void ShelfModel::refresh() {
  // A direct call, as from remove, also drops a refresh still waiting, which would repeat the same
  // work.
  refresh_.stop();
  store::Context& context = store_.context();
  readings_ =
      context.fetch(store::Fetch<StoredReading>{}.orderBy(&StoredReading::lastOpenedAt, store::Order::Descending));
  words_ = context.fetch<Word>();
  // Every word's captures in one read: each row's count walks them.
  context.loadRelated(words_, &Word::captures);
  shelf_ = collapsingParts(readings_);
  split_ = ShelfRules::split(shelf_);
  emit changed();
}

// Counts against all readings, not the collapsed shelf, as of the last refresh.
int ShelfModel::savedCount(const store::Ref<StoredReading>& reading) const {
  return ShelfRules::savedCount(*reading, readings_, words_);
}

bool ShelfModel::remove(const store::Ref<StoredReading>& reading) {
  const bool saved = removal_.remove(reading);
  // The shelf shows what the context holds, saved or not.
  refresh();
  return saved;
}

}  // namespace dravin
