/*
 * Checks that the scan for unsent work finds nothing once each object is marked as uploaded, and
 * later lists just what was changed or added. Words, captures, sentences and readings are marked
 * with their current fingerprint, evidence with its needsPush flag. The marks are set after the
 * objects are linked, as the lemma is part of what a capture or sentence sends.
 */
#include "core/sync/PushScan.h"

#include <gtest/gtest.h>

#include "core/notebook/Capture.h"
#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/NotebookStore.h"
#include "core/notebook/StoredReading.h"
#include "core/notebook/Word.h"
#include "core/notebook/WrittenSentence.h"
#include "core/sync/Fingerprint.h"
#include "core/sync/ReadingRows.h"

namespace dravin {
namespace {

TEST(PushScan, FindsWhatChangedSinceTheLastUpload) {
  test::NotebookStore notebook;
  auto& ctx = notebook.context();
  const QDateTime at = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);
  auto word = ctx.insert(std::make_shared<Word>(QStringLiteral("Haus"), at));
  auto capture = std::make_shared<Capture>();
  capture->rawText = QStringLiteral("Häuser");
  capture->syncID = QUuid::createUuid();
  word.edit()->captures.append(capture);
  auto sentence = std::make_shared<WrittenSentence>();
  sentence->syncID = QUuid::createUuid();
  word.edit()->sentences.append(sentence);
  auto evidence = std::make_shared<LearnerEvidence>(1.0);
  evidence->needsPush = false;
  ctx.insert(evidence);
  auto reading = ctx.insert(std::make_shared<StoredReading>());
  // As the last push left them.
  word.edit()->syncedFingerprint = syncFingerprint(*word);
  store::Ref<Capture>(capture).edit()->syncedFingerprint = syncFingerprint(*capture);
  store::Ref<WrittenSentence>(sentence).edit()->syncedFingerprint = syncFingerprint(*sentence);
  reading.edit()->syncedFingerprint = syncFingerprint(*reading);
  ASSERT_TRUE(ctx.save());
  // The scan has to come out empty from stored values, so fingerprints must survive saving and
  // loading.
  notebook.reopen();
  EXPECT_TRUE(PushScan::of(notebook.context()).empty());

  auto& again = notebook.context();
  auto stored = again.first<Word>();
  auto fresh = std::make_shared<Capture>();
  stored.edit()->captures.append(fresh);
  again.insert(std::make_shared<Capture>());  // no word: nothing to file it under
  auto flagged = std::make_shared<LearnerEvidence>(1.0);
  again.insert(flagged);
  // The section is part of a reading's fingerprint, so this change alone puts the reading in the
  // scan.
  again.first<StoredReading>().edit()->sectionIndex = 2;
  stored.edit()->definition.meaning = QStringLiteral("house");  // the word and its sentence's lemma stay
  ASSERT_TRUE(again.save());

  const PushScan scan = PushScan::of(again);
  ASSERT_EQ(scan.words.size(), 1u);
  ASSERT_EQ(scan.captures.size(), 1u);
  // The older capture still matches its fingerprint and the one without a word is passed over,
  // which leaves the one just appended.
  EXPECT_EQ(&*scan.captures[0], fresh.get());
  EXPECT_TRUE(scan.sentences.empty());
  ASSERT_EQ(scan.evidence.size(), 1u);
  EXPECT_EQ(scan.evidence[0]->id, flagged->id);
  EXPECT_EQ(scan.readings.size(), 1u);
}

}  // namespace
}  // namespace dravin
