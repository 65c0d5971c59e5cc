/*
 * Deletes a reading, or its whole series, and does the follow-up work once the deletion is
 * written. `remove` notes each stored record in `pending_`, removes it from the context and saves;
 * `noteSaved` matches the rows a save reports against those notes and hands them to `written`. As
 * it listens to the context's saves, a deletion left over from a failed save is finished by a
 * later one.
 */
#include "core/reading/ReadingRemoval.h"

#include <QSet>

#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/reading/HeldSource.h"
#include "core/sync/ReadingSync.h"
#include "platform/defaults/Defaults.h"
#include "platform/logging/Log.h"
#include "platform/store/Context.h"

namespace dravin {

ReadingRemoval::ReadingRemoval(store::Context& context, Defaults& defaults, const HeldSource& held, QObject* parent)
    : QObject(parent), context_(context), defaults_(defaults), held_(held) {
  connect(&context_, &store::Context::recordsSaved, this, &ReadingRemoval::noteSaved);
}

std::vector<store::Ref<StoredReading>> ReadingRemoval::targets(const store::Ref<StoredReading>& reading) const {
  if (!reading || reading->isDeleted()) return {};
  if (!reading->seriesID) return {reading};
  return context_.fetch(store::Fetch<StoredReading>{}
                            .where(&StoredReading::seriesID, store::Op::Equal, *reading->seriesID)
                            .orderBy(&StoredReading::lastOpenedAt, store::Order::Descending));
}

bool ReadingRemoval::remove(const store::Ref<StoredReading>& reading) {
  const std::vector<store::Ref<StoredReading>> targets = this->targets(reading);
  if (targets.empty()) return true;
  std::vector<Pending> going;
  for (const auto& target : targets) {
    const Pending pending{target->id, target->seriesID};
    // The note must be in place before the save, whose report carries the row and not the
    // reading's id or series.
    if (target->persistentId() > 0) pending_.insert(target->persistentId(), pending);
    else going.push_back(pending);  // never written: nothing to wait for
    StoredAsk::removeAll(target->id, context_);
    context_.remove(target);
  }
  // The save's report (noteSaved) queues what it wrote.
  if (!context_.save()) {
    qCWarning(lcApp, "shelf: the readings' deletion was not saved; their held text stays");
    // These had no row to delete, so the failed save does not hold them back.
    if (!going.empty()) written(going);
    return false;
  }
  if (!going.empty()) written(going);
  return true;
}

// Rows deleted elsewhere have no note and are passed over. Erasing the note keeps a deletion from
// being handled twice.
void ReadingRemoval::noteSaved(const store::SavedRecords& records) {
  if (pending_.isEmpty()) return;
  std::vector<Pending> done;
  for (const qint64 row : records.deleted<StoredReading>()) {
    if (const auto it = pending_.constFind(row); it != pending_.constEnd()) {
      done.push_back(*it);
      pending_.erase(it);
    }
  }
  if (!done.empty()) written(done);
}

// Three parts of one series give three ids but a single check of its held text.
void ReadingRemoval::written(const std::vector<Pending>& done) {
  QSet<QString> series;
  QList<QUuid> ids;
  for (const Pending& p : done) {
    if (p.series) series.insert(*p.series);
    ids << p.id;
  }
  ReadingSync(defaults_).queue(ids);
  // A series whose every stored part is gone no longer needs its text.
  for (const QString& s : series) {
    if (context_.count(store::Fetch<StoredReading>{}.where(&StoredReading::seriesID, store::Op::Equal, s)) == 0) {
      held_.remove(s);
    }
  }
  // Emitted last, so listeners find the queue and the held text already settled.
  emit removed(ids);
}

}  // namespace dravin
