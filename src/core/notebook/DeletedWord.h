#pragma once

#include <QDateTime>
#include <QString>

#include "platform/store/Entity.h"
#include "platform/store/Record.h"

namespace dravin {

// Tombstone of a deleted or absorbed word: the lemma whose server rows are
// to go. Created, saved, and later deleted whole.
class DeletedWord : public store::Record {
 public:
  static constexpr const char* kEntityName = "DeletedWord";
  static void describe(store::Entity<DeletedWord>& e);

  DeletedWord();
  DeletedWord(const QString& lemma, const QDateTime& deletedAt);

  QString lemma;
  QDateTime deletedAt = QDateTime::currentDateTimeUtc();  // carried by no row
};

}  // namespace dravin
