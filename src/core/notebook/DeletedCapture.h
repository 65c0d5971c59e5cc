#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

// Tombstone of an uploaded capture whose word was deleted: the server row
// to remove, by its id. Created, saved, and later deleted whole.
class DeletedCapture : public store::Record {
 public:
  static constexpr const char* kEntityName = "DeletedCapture";
  static void describe(store::Entity<DeletedCapture>& e);

  DeletedCapture();
  DeletedCapture(const QUuid& syncID, const QString& lemma, const QDateTime& deletedAt);

  QUuid syncID = QUuid::createUuid();  // the deleted capture's row id
  QDateTime deletedAt = QDateTime::currentDateTimeUtc();
  QString lemma;  // its word's lemma at deletion; carried by no row
};

}  // namespace dravin
