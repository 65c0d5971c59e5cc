#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

#include "platform/store/Record.h"

namespace dravin {

class Defaults;
class HeldSource;
class StoredReading;
namespace store {
class Context;
class SavedRecords;
}

// Deletes readings from the shelf: a reading of a series goes with every
// stored part of that series. The records and the questions asked about
// them go in one save; only once it is written are their ids queued for
// the server ("dravin.pendingReadingDeletions") and the series' held text
// removed, so that a failed save leaves the held file and the queue as they
// were. The deletions then stay pending in the context, as every change of
// a failed save does; when a later save writes them, their ids are queued
// and the held text removed then. Words saved from the readings stay, their
// captures still naming them. GUI thread.
class ReadingRemoval : public QObject {
  Q_OBJECT

 public:
  ReadingRemoval(store::Context& context, Defaults& defaults, const HeldSource& held, QObject* parent = nullptr);

  // The readings deleting `reading` takes: every stored reading with its
  // series id, else the reading alone.
  std::vector<store::Ref<StoredReading>> targets(const store::Ref<StoredReading>& reading) const;

  // Deletes them and saves; false when the save failed (logged).
  bool remove(const store::Ref<StoredReading>& reading);

 signals:
  // After a written deletion, with the ids that went.
  void removed(const QList<QUuid>& ids);

 private:
  struct Pending {
    QUuid id;
    std::optional<QString> series;
  };
  void noteSaved(const store::SavedRecords& records);
  void written(const std::vector<Pending>& done);

  store::Context& context_;
  Defaults& defaults_;
  const HeldSource& held_;
  // Deleted in the context but not written yet, by row id.
  QHash<qint64, Pending> pending_;
};

}  // namespace dravin
