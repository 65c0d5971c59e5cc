/*
 * Decides whether a persona story has fallen behind the learner's material, and if so runs one
 * request for a new one. The two static checks share one growth-and-age test and differ in how
 * they treat a missing or empty story. writeIfDue applies the first check and hands over to write,
 * which a retry can also call directly. The writing flag goes up before the coroutine waits and
 * comes down through setState on success and failure alike, so it doubles as the lock against a
 * second request.
 */
#include "core/persona/PersonaStoryWriter.h"

#include <QPointer>
#include <QVariantMap>

#include "core/account/Analytics.h"
#include "core/language/LearnerLanguage.h"
#include "core/persona/PersonaStoryClient.h"
#include "core/persona/PersonaStoryStore.h"
#include "core/sync/SyncRequester.h"

namespace dravin {

namespace {

const QString kSurface = QStringLiteral("mac");

// Growth in one of the three counts is enough, but age is required as well. With 10 readings at
// the last story and 12 now, the difference of 2 meets kMoreReadings; if the story is 2 days old
// (172,800 seconds), the result is still false.
bool grewEnough(const LearningThread::Fingerprint& counts, const PersonaStory& story, const QDateTime& now) {
  const bool grew = counts.readings - story.fingerprint.readings >= PersonaStoryWriter::kMoreReadings ||
                    counts.words - story.fingerprint.words >= PersonaStoryWriter::kMoreWords ||
                    counts.answers - story.fingerprint.answers >= PersonaStoryWriter::kMoreAnswers;
  return grew && ReferenceTime::seconds(now) - story.generatedAt >= PersonaStoryWriter::kRewriteAge;
}

}  // namespace

PersonaStoryWriter::PersonaStoryWriter(PersonaStoryStore& store, PersonaStoryClient& client,
                                       const LearnerLanguage& languages, SyncRequester& sync, Analytics& analytics,
                                       QObject* parent)
    : QObject(parent), store_(store), client_(client), languages_(languages), sync_(sync), analytics_(analytics) {}

bool PersonaStoryWriter::isDue(const LearningThread::Fingerprint& counts, const std::optional<PersonaStory>& stored,
                               const QString& target, const QDateTime& now) {
  if (!stored) return true;
  // A change of language skips the growth and age test, so the story is due at once.
  if (stored->target != target) return true;
  return grewEnough(counts, *stored, now);
}

bool PersonaStoryWriter::hasNewChapter(const LearningThread::Fingerprint& counts,
                                       const std::optional<PersonaStory>& stored, const QString& target,
                                       const QDateTime& now) {
  if (!stored || stored->isEmpty()) return false;
  if (stored->target != target) return true;
  return grewEnough(counts, *stored, now);
}

void PersonaStoryWriter::setState(bool writing, bool failed) {
  // Both flags are set before the signal, so a slot never sees a half-changed pair, and an
  // unchanged pair emits nothing.
  if (writing == writing_ && failed == failed_) return;
  writing_ = writing;
  failed_ = failed;
  emit stateChanged();
}

QCoro::Task<void> PersonaStoryWriter::writeIfDue(PersonaStoryInput input) {
  if (writing_ || !input.hasEnoughMaterial()) co_return;
  const QString target = languages_.definition().code();
  if (!isDue(input.fingerprint, store_.load(), target, QDateTime::currentDateTimeUtc())) co_return;
  co_await write(std::move(input));
}

QCoro::Task<void> PersonaStoryWriter::write(PersonaStoryInput input) {
  if (!input.hasEnoughMaterial() || writing_) co_return;
  // Must come before the co_await: calls arriving while the request runs then stop at the guard
  // above. It also clears the failure of an earlier try.
  setState(true, false);
  const QString target = languages_.definition().code();
  std::optional<PersonaStory> previous = store_.previous(target);
  const QString source = LearnerLanguage::serverCode(languages_.capture().code());
  // The counts are taken now because input is moved into the request below, and the analytics
  // event needs them afterwards.
  const qsizetype readings = input.readings.size();
  const qsizetype words = input.words.size();
  const qsizetype answers = input.answers.size();
  QPointer<PersonaStoryWriter> alive(this);
  Result<PersonaStoryClient::Written, ReadingFailure> written =
      co_await client_.write(std::move(input), std::move(previous), source, target);
  // The writer may be destroyed while the coroutine waits, so no member may be touched before this
  // check.
  if (!alive) co_return;
  if (!written) {
    analytics_.capture(QStringLiteral("persona_story_generated"),
                       QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("surface"), kSurface}});
    // Nothing was saved, so the stored story is unchanged and a later writeIfDue can find it due
    // again.
    setState(false, true);
    co_return;
  }
  const PersonaStory& story = written.value().story;
  // An empty story is saved too, which keeps isDue from asking again at once. Saving comes before
  // the sync request so that the run can find the new chapter.
  store_.save(story, written.value().version);
  sync_.sync();
  analytics_.capture(QStringLiteral("persona_story_generated"),
                     QVariantMap{{QStringLiteral("ok"), true},
                                 {QStringLiteral("found"), !story.isEmpty()},
                                 {QStringLiteral("parts"), story.filledParts()},
                                 {QStringLiteral("readings"), qint64(readings)},
                                 {QStringLiteral("words"), qint64(words)},
                                 {QStringLiteral("answers"), qint64(answers)},
                                 {QStringLiteral("surface"), kSurface}});
  setState(false, false);
}

}  // namespace dravin
