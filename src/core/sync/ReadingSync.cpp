/*
 * Keeps a persistent set of deleted reading ids in the defaults store. Queuing and clearing both
 * read the stored list afresh, change it as a set and write it back whole, so repeated ids
 * collapse and nothing is cached between calls.
 */
#include "core/sync/ReadingSync.h"

#include <algorithm>

#include "core/sync/NotebookRows.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/format/Uuid.h"

namespace dravin {

QSet<QUuid> ReadingSync::pendingDeletions() const {
  QSet<QUuid> ids;
  for (const QString& text : defaults_.value(DefaultsKeys::pendingReadingDeletions)) {
    if (const auto id = readUuid(text)) ids.insert(*id);
  }
  return ids;
}

void ReadingSync::queue(const QList<QUuid>& ids) {
  QSet<QUuid> queued = pendingDeletions();
  for (const QUuid& id : ids) queued.insert(id);
  write(queued);
}

// Ids that are not in the stored queue are ignored by the subtraction.
void ReadingSync::cleared(const QSet<QUuid>& ids) { write(pendingDeletions() - ids); }

void ReadingSync::write(const QSet<QUuid>& ids) {
  QStringList texts;
  for (const QUuid& id : ids) texts << rowIdentifier(id);
  texts.sort();  // a set: the order only keeps the file steady
  defaults_.set(DefaultsKeys::pendingReadingDeletions, texts);
}

}  // namespace dravin
