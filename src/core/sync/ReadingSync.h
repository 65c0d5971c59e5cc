#pragma once

#include <QSet>
#include <QUuid>

#include "platform/store/Record.h"

namespace dravin {

class Defaults;
class StoredReading;

namespace store {
class Context;
}

// The readings deleted here whose tombstone row has not been sent yet
// ("dravin.pendingReadingDeletions", upper-case ids), so that a deletion
// outlives failed pushes and restarts until the push clears it.
class ReadingSync {
 public:
  explicit ReadingSync(Defaults& defaults) : defaults_(defaults) {}

  // The queued ids; a stored text that is no id is passed over.
  QSet<QUuid> pendingDeletions() const;
  // Queues the ids of readings whose deletion reached the file (the
  // deletion itself is `ReadingRemoval`'s: the ids come after its save).
  void queue(const QList<QUuid>& ids);
  // The ids whose tombstones were sent; read afresh, so an id queued while
  // the push waited stays.
  void cleared(const QSet<QUuid>& ids);

 private:
  void write(const QSet<QUuid>& ids);

  Defaults& defaults_;
};

}  // namespace dravin
