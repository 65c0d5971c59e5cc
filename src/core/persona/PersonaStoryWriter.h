#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/learner/LearningThread.h"
#include "core/persona/PersonaStory.h"
#include "core/persona/PersonaStoryInput.h"

namespace dravin {

class Analytics;
class LearnerLanguage;
class PersonaStoryClient;
class PersonaStoryStore;
class SyncRequester;

// Writes a new chapter of the persona story when one is due: the digest
// goes to the API server, the story that comes back is saved as the newest
// chapter, a sync run is asked for and "persona_story_generated" is sent.
// One request at a time; GUI thread only.
class PersonaStoryWriter : public QObject {
  Q_OBJECT

 public:
  // A story is written again once it is this old and the learner has done
  // this much more since.
  static constexpr double kRewriteAge = 259'200;  // seconds: 3 days
  static constexpr qint64 kMoreReadings = 2;
  static constexpr qint64 kMoreWords = 15;
  static constexpr qint64 kMoreAnswers = 2;

  PersonaStoryWriter(PersonaStoryStore& store, PersonaStoryClient& client, const LearnerLanguage& languages,
                     SyncRequester& sync, Analytics& analytics, QObject* parent = nullptr);

  // Whether a story is due for a digest of `counts` against the stored
  // story: none stored, one written in another meaning language than
  // `target`, or enough new material (2 readings, 15 words or 2 answers)
  // on a story at least 3 days old. A stored story counts even when empty.
  static bool isDue(const LearningThread::Fingerprint& counts, const std::optional<PersonaStory>& stored,
                    const QString& target, const QDateTime& now);
  // Whether the profile shows a new chapter waiting: as isDue, but never
  // without a stored story or for one that says nothing.
  static bool hasNewChapter(const LearningThread::Fingerprint& counts, const std::optional<PersonaStory>& stored,
                            const QString& target, const QDateTime& now);

  bool writing() const { return writing_; }
  bool failed() const { return failed_; }

  // Writes when there is enough material and a story is due.
  QCoro::Task<void> writeIfDue(PersonaStoryInput input);
  // Writes now (a retry), when there is enough material and no request runs.
  QCoro::Task<void> write(PersonaStoryInput input);

 signals:
  // `writing` or `failed` changed.
  void stateChanged();

 private:
  void setState(bool writing, bool failed);

  PersonaStoryStore& store_;
  PersonaStoryClient& client_;
  const LearnerLanguage& languages_;
  SyncRequester& sync_;
  Analytics& analytics_;
  bool writing_ = false;
  bool failed_ = false;
};

}  // namespace dravin
