/*
 * Maps a capture's tombstone to its three stored fields; default construction gives it a new
 * random id, the current time and an empty lemma.
 */
#include "core/notebook/DeletedCapture.h"

namespace dravin {

void DeletedCapture::describe(store::Entity<DeletedCapture>& e) {
  e.field("syncID", &DeletedCapture::syncID)
      .field("deletedAt", &DeletedCapture::deletedAt)
      .field("lemma", &DeletedCapture::lemma);
}

DeletedCapture::DeletedCapture() = default;

DeletedCapture::DeletedCapture(const QUuid& syncID, const QString& lemma, const QDateTime& deletedAt)
    : syncID(syncID), deletedAt(deletedAt), lemma(lemma) {}

}  // namespace dravin
