#include "core/notebook/NotebookSchema.h"

#include "core/notebook/Capture.h"
#include "core/notebook/DeletedCapture.h"
#include "core/notebook/DeletedWord.h"
#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/Lookup.h"
#include "core/notebook/PracticeSession.h"
#include "core/notebook/ReviewTrack.h"
#include "core/notebook/SavedSentence.h"
#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/Word.h"
#include "core/notebook/WordExposure.h"
#include "core/notebook/WrittenSentence.h"
#include "platform/store/Container.h"
#include "platform/store/Sqlite.h"

namespace dravin {

void registerNotebookTypes(store::Container& container) {
  container.registerType<Word>();
  container.registerType<Capture>();
  container.registerType<WrittenSentence>();
  container.registerType<DeletedCapture>();
  container.registerType<DeletedWord>();
  container.registerType<StoredReading>();
  container.registerType<StoredReflection>();
  container.registerType<ReviewTrack>();
  container.registerType<LearnerEvidence>();
  container.registerType<WordExposure>();
  container.registerType<PracticeSession>();
  container.registerType<StoredAsk>();
  container.registerType<Lookup>();
  container.registerType<SavedSentence>();

  // 1: one review track per key. A failed read used to insert a second track
  // of a key; of such duplicates the most advanced one stays (highest step,
  // then the latest practice, then the latest due date).
  container.addMigration([](store::Database& db, QString* error) {
    return db.exec("DELETE FROM \"ReviewTrack\" WHERE \"id\" IN (SELECT \"id\" FROM (SELECT \"id\", ROW_NUMBER() OVER "
                   "(PARTITION BY \"key\" ORDER BY \"step\" DESC, \"lastAt\" DESC NULLS LAST, \"dueAt\" DESC, "
                   "\"id\" ASC) AS \"rank\" FROM \"ReviewTrack\") WHERE \"rank\" > 1)",
                   error) &&
           db.exec("CREATE UNIQUE INDEX IF NOT EXISTS \"ReviewTrack_key_unique\" ON \"ReviewTrack\" (\"key\")", error);
  });
}

}  // namespace dravin
