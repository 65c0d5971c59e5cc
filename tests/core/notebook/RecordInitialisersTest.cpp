/*
 * Checks the starting state of notebook records: each test builds a record through its constructor
 * and reads the public fields back. Values passed in must arrive unchanged, and fields the
 * constructor does not take must hold a known default. No store is involved, so the records are
 * plain objects here. One test also covers the friction rate that LearnerEvidence derives from two
 * of its fields.
 */
#include <gtest/gtest.h>

#include "support/PrintTo.h"
#include "core/notebook/DeletedCapture.h"
#include "core/notebook/DeletedWord.h"
#include "core/notebook/LearnerEvidence.h"
#include "core/notebook/PracticeSession.h"
#include "core/notebook/WordExposure.h"
#include "core/notebook/WrittenSentence.h"

namespace dravin {
namespace {

// A fixed UTC time, so that date comparisons depend neither on the clock nor on the local time
// zone.
const QDateTime kWhen(QDate(2025, 4, 5), QTime(6, 7, 8), Qt::UTC);

TEST(RecordInitialisers, WrittenSentenceSetsItsNineFieldsOnly) {
  const WrittenSentence s(QStringLiteral("I goed."), QStringLiteral("I went."), QStringLiteral("wrong"), false,
                          QStringLiteral("past tense"), true, QStringLiteral("en"), QStringLiteral("ko"), kWhen);
  EXPECT_EQ(s.original, QStringLiteral("I goed."));
  EXPECT_EQ(s.corrected, QStringLiteral("I went."));
  EXPECT_EQ(s.verdict, QStringLiteral("wrong"));
  EXPECT_FALSE(s.usesWord);
  EXPECT_EQ(s.comment, QStringLiteral("past tense"));
  EXPECT_TRUE(s.wasTyped);
  EXPECT_EQ(s.sourceLanguage, QStringLiteral("en"));
  EXPECT_EQ(s.targetLanguage, QStringLiteral("ko"));
  EXPECT_EQ(s.writtenAt, kWhen);
  // The combined condition is false only when none of the three is set.
  EXPECT_FALSE(s.word || s.syncID || s.syncedFingerprint) << "set by the caller after inserting";
}

TEST(RecordInitialisers, TombstonesCarryWhatTheyWereGiven) {
  const QUuid id = QUuid::createUuid();
  const DeletedCapture capture(id, QStringLiteral("run"), kWhen);
  EXPECT_EQ(capture.syncID, id);
  EXPECT_EQ(capture.lemma, QStringLiteral("run"));
  EXPECT_EQ(capture.deletedAt, kWhen);
  EXPECT_FALSE(DeletedCapture().syncID.isNull()) << "a default tombstone has a fresh id";
  // Two separate default objects are compared, so one id shared by all defaults would fail here.
  EXPECT_NE(DeletedCapture().syncID, DeletedCapture().syncID);
  EXPECT_TRUE(DeletedCapture().lemma.isEmpty());

  const DeletedWord word(QString(), kWhen);
  EXPECT_EQ(word.lemma, QString());
  EXPECT_EQ(word.deletedAt, kWhen);
}

TEST(RecordInitialisers, LearnerEvidenceDefaultsAndFrictions) {
  const LearnerEvidence e(0.5);
  EXPECT_EQ(e.weight, 0.5);
  EXPECT_EQ(LearnerEvidence().weight, 1);
  EXPECT_EQ(e.kindRaw, QStringLiteral("insufficient"));
  EXPECT_EQ(e.sourceRaw, QStringLiteral("rule"));
  EXPECT_EQ(e.producer, QStringLiteral("reading-rule@1"));
  EXPECT_EQ(e.levelRaw, QStringLiteral("B1"));
  EXPECT_EQ(e.language, QStringLiteral("en"));
  EXPECT_EQ(e.dimension, QStringLiteral("reading"));
  EXPECT_TRUE(e.needsPush);
  EXPECT_FALSE(e.exploration || e.readingID);
  // The default time comes from the clock, so it gets a tolerance of 60 seconds either way instead
  // of an equality check.
  EXPECT_LE(qAbs(e.observedAt.secsTo(QDateTime::currentDateTimeUtc())), 60);
  EXPECT_EQ(fromRaw<LearnerEvidence::Kind>(e.kindRaw), LearnerEvidence::Kind::Insufficient);
  // An unknown raw string reads as no value; it does not fall back to Insufficient.
  EXPECT_EQ(fromRaw<LearnerEvidence::Kind>(QStringLiteral("maybe")), std::nullopt);

  struct Case {
    int frictions, words;
    double per100;
  };
  // 9 frictions in 150 words give 9 / 150 * 100 = 6. A word count of zero or below gives 0, so
  // there is neither a division by zero nor a negative rate.
  for (const auto& c : {Case{9, 150, 6.0}, Case{3, 0, 0}, Case{0, 20, 0}, Case{5, -1, 0}}) {
    LearnerEvidence m;
    m.frictions = c.frictions;
    m.wordCount = c.words;
    EXPECT_DOUBLE_EQ(m.frictionPer100(), c.per100) << c.frictions << " in " << c.words;
  }
}

TEST(RecordInitialisers, ExposureAndPracticeSessionStartFresh) {
  const WordExposure exposure(QStringLiteral("river"), CEFRLevel::B2);
  EXPECT_EQ(exposure.word, QStringLiteral("river"));
  EXPECT_EQ(exposure.levelRaw, QStringLiteral("B2"));
  EXPECT_EQ(exposure.seen + exposure.looked, 0);
  EXPECT_EQ(exposure.deviceID, std::nullopt);
  EXPECT_TRUE(exposure.needsPush);
  EXPECT_LE(qAbs(exposure.lastSeen.secsTo(QDateTime::currentDateTimeUtc())), 60);

  const QUuid id = QUuid::createUuid();
  const PracticeSession session(id, kWhen, QStringLiteral("zh-Hans"));
  EXPECT_EQ(session.id, id);
  EXPECT_EQ(session.startedAt, kWhen);
  EXPECT_EQ(session.language, QStringLiteral("zh-Hans"));
  EXPECT_EQ(session.seconds, 0);
  EXPECT_EQ(session.cards, 0);
  EXPECT_FALSE(session.completed);
  EXPECT_TRUE(session.needsPush);
  EXPECT_TRUE(PracticeSession().language.isEmpty());
}

}  // namespace
}  // namespace dravin
