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
}

}  // namespace dravin
