/*
 * Checks the measures that turn what a learner does into evidence: rated answers, dictations, and
 * finished reading sections judged against a word-level list. Each measure is filled with plain
 * values and then asked for a record, and a null result means that the activity says nothing about
 * the level. Answers and vocabulary return their record to the caller, while dictation and word
 * exposure write to the notebook store, so those tests reopen the store before they count. The
 * small list kList and the section built by englishSection() are matched to each other, so a
 * change to one shifts the expected values of the other.
 */
#include <QFile>

#include <gtest/gtest.h>

#include "Evidence.h"
#include "core/learner/AnswerMeasure.h"
#include "core/learner/ListeningMeasure.h"
#include "core/learner/ReadingSectionSignal.h"
#include "core/learner/WordLevels.h"
#include "core/notebook/NotebookStore.h"
#include "support/PrintTo.h"
#include "core/notebook/WordExposure.h"
#include "platform/store/Context.h"
#include "support/TempDir.h"

namespace dravin {
namespace {

using namespace dravin::test;

// The length matters: twelve words are enough to be judged, and a single correction in them is
// about 8.3 per hundred words, which is enough to lower the level.
const QString kTwelveWords = QStringLiteral("I think the author wants us to read more slowly and carefully.");

// A null pointer for the answer language or the level stands for a rating that lacks that value.
AnswerMeasure answer(const char* answerLanguage, const char* level, int corrections = 0, bool spoken = false) {
  AnswerMeasure m;
  m.text = kTwelveWords;
  m.rating.answerLanguage = answerLanguage ? std::optional(QString::fromLatin1(answerLanguage)) : std::nullopt;
  m.rating.level = level ? std::optional(QString::fromLatin1(level)) : std::nullopt;
  m.rating.corrections = corrections;
  m.spoken = spoken;
  m.language = QStringLiteral("en-US");
  m.readingID = QUuid::createUuid();
  return m;
}

TEST(AnswerMeasure, RatedAnswersBecomeWritingOrSpeakingEvidence) {
  struct Case {
    const char* name;
    AnswerMeasure measure;
    std::optional<QString> level;
    double weight;
  };
  // Reuses a rating that would count, so the seven-word text is the one reason for this case to
  // give no evidence.
  AnswerMeasure short_ = answer("source", "B2");
  short_.text = QStringLiteral("one two three four five six seven");
  // The rated level is read without regard to case and fitted to the range A2 to C1: b2 becomes
  // B2, C2 becomes C1, and A1 with three corrections stops at A2. One correction takes B2 down to
  // B1. B3 is not a level, so it gives no evidence instead of a guess.
  const Case cases[] = {
      {"a typed answer in the learning language", answer("source", "b2"), QStringLiteral("B2"), 1.0},
      {"a mixed answer weighs half", answer("mixed", "B1"), QStringLiteral("B1"), 0.5},
      {"an answer in another language says nothing", answer("other", "B2"), std::nullopt, 0},
      {"no answer language", answer(nullptr, "B2"), std::nullopt, 0},
      {"no rated level", answer("source", nullptr), std::nullopt, 0},
      {"an unreadable level", answer("source", "B3"), std::nullopt, 0},
      {"seven words are too few", short_, std::nullopt, 0},
      {"the six-level scale is read: C2", answer("source", "C2"), QStringLiteral("C1"), 1.0},
      {"one correction in twelve words lowers the level", answer("source", "B2", 1), QStringLiteral("B1"), 1.0},
      {"nothing below A2", answer("source", "A1", 3), QStringLiteral("A2"), 1.0},
  };
  for (const Case& c : cases) {
    const auto e = c.measure.evidence(testNow());
    // A case without a level expects null. The assertion stops the test on a mismatch, so the
    // lines after the continue can dereference both the record and the level.
    ASSERT_EQ(e != nullptr, c.level.has_value()) << c.name;
    if (!e) continue;
    EXPECT_EQ(e->levelRaw, *c.level) << c.name;
    EXPECT_EQ(e->weight, c.weight) << c.name;
    EXPECT_EQ(e->dimension, QStringLiteral("writing")) << c.name;
    EXPECT_EQ(e->producer, QStringLiteral("reflect-writing@1")) << c.name;
    EXPECT_EQ(e->sourceRaw, QStringLiteral("llm")) << c.name;
    EXPECT_EQ(e->kindRaw, QStringLiteral("supports")) << c.name;
    EXPECT_EQ(e->language, QStringLiteral("en")) << c.name;
    EXPECT_EQ(e->readingID, c.measure.readingID) << c.name;
  }
  // The same kind of rated answer goes to the speaking dimension under its own producer when it
  // was spoken.
  const auto spoken = answer("source", "B1", 0, true).evidence(testNow());
  ASSERT_TRUE(spoken);
  EXPECT_EQ(spoken->dimension, QStringLiteral("speaking"));
  EXPECT_EQ(spoken->producer, QStringLiteral("reflect-speaking@1"));
}

TEST(ListeningMeasure, ComparisonTokens) {
  // Case, punctuation and the shape of the apostrophe must not count as mistakes, so they are
  // evened out before comparing. The apostrophe itself stays, which keeps "isn't" one token.
  // Japanese has no spaces between words, so its text is split into single characters.
  EXPECT_EQ(ListeningMeasure::normalize(QStringLiteral("It’s the END, isn't it?"), QStringLiteral("en")),
            (QStringList{"it's", "the", "end", "isn't", "it"}));
  EXPECT_EQ(ListeningMeasure::normalize(QStringLiteral("日本語、2つ"), QStringLiteral("ja")),
            (QStringList{"日", "本", "語", "2", "つ"}));
  EXPECT_TRUE(ListeningMeasure::normalize(QStringLiteral(" ... "), QStringLiteral("en")).isEmpty());
}

TEST(ListeningMeasure, AccuracyIsOneMinusTheTokenEditDistance) {
  const QString en = QStringLiteral("en");
  EXPECT_DOUBLE_EQ(ListeningMeasure::accuracy(QStringLiteral("the cat sat down"), QStringLiteral("The cat sat down."), en), 1.0);
  // One of four tokens is missing: 1 - 1/4 = 0.75.
  EXPECT_DOUBLE_EQ(ListeningMeasure::accuracy(QStringLiteral("the cat sat down"), QStringLiteral("the cat down"), en), 0.75);
  // Five edits are needed to turn two tokens into five different ones, and the result is 0, not a
  // negative number.
  EXPECT_DOUBLE_EQ(ListeningMeasure::accuracy(QStringLiteral("the cat"), QStringLiteral("a dog ran far away"), en), 0.0);
  // Text that leaves no tokens gives 0, so there is no division by zero and no perfect score for
  // an empty comparison.
  EXPECT_DOUBLE_EQ(ListeningMeasure::accuracy(QStringLiteral("..."), QStringLiteral("anything"), en), 0.0);
}

TEST(ListeningMeasure, DictationEvidence) {
  NotebookStore store;
  struct Case {
    const char* name;
    double accuracy;
    bool tiles;
    std::optional<CEFRLevel> current;
    std::optional<QString> kind;
  };
  // Typed text supports the level from 0.85, while tiles need more: 0.9 is not enough and 0.95 is.
  // The same 0.6 on a B1 dictation contradicts for a learner at B2, but for one at A2 it marks the
  // boundary, because B1 lies above that learner's level.
  const Case cases[] = {
      {"0.85 typed supports", 0.85, false, std::nullopt, QStringLiteral("supports")},
      {"0.9 with tiles is not enough", 0.9, true, std::nullopt, QStringLiteral("insufficient")},
      {"0.95 with tiles supports", 0.95, true, std::nullopt, QStringLiteral("supports")},
      {"0.6 contradicts", 0.6, false, CEFRLevel::B2, QStringLiteral("contradicts")},
      {"0.6 below the learner's level marks the boundary", 0.6, false, CEFRLevel::A2, QStringLiteral("boundary")},
      {"in between is insufficient", 0.7, false, std::nullopt, QStringLiteral("insufficient")},
  };
  for (const Case& c : cases) {
    // The third value is true for these cases and false for the automatic dictation below. The
    // language keeps its script and is merely lower-cased, so zh-Hant is stored as zh-hant and not
    // as zh.
    ListeningMeasure::Dictation d{c.accuracy, CEFRLevel::B1, true, c.current, QUuid::createUuid(), c.tiles,
                                  QStringLiteral("zh-Hant")};
    const auto e = ListeningMeasure::dictation(d, store.context(), testNow());
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(e->kindRaw, *c.kind) << c.name;
    // Choosing from tiles is weaker proof than typing, so it weighs half as much, 0.25 against
    // 0.5.
    EXPECT_EQ(e->weight, c.tiles ? 0.25 : 0.5) << c.name;
    EXPECT_EQ(e->producer, c.tiles ? QStringLiteral("dictation-tiles@1") : QStringLiteral("dictation@1")) << c.name;
    EXPECT_EQ(e->reached, c.accuracy) << c.name;
    EXPECT_EQ(e->language, QStringLiteral("zh-hant")) << c.name;
    EXPECT_EQ(e->dimension, QStringLiteral("listening")) << c.name;
    EXPECT_EQ(e->levelRaw, QStringLiteral("B1")) << c.name;
  }
  // Even a perfect score gives no evidence when the third value is false.
  ListeningMeasure::Dictation automatic{1.0, CEFRLevel::B1, false, std::nullopt, std::nullopt, false,
                                        QStringLiteral("en")};
  EXPECT_EQ(ListeningMeasure::dictation(automatic, store.context(), testNow()), nullptr);
  store.reopen();
  // The test never inserts the returned records, so the count shows that dictation() stores them
  // itself: six for the table and none for the automatic one.
  EXPECT_EQ(store.context().count<LearnerEvidence>(), 6);
}

// The last lines are the awkward ones: two spellings in one field, a second entry for climate at
// another level, a line that ends after the word, and a level above C1.
const QString kList = QStringLiteral(
    "headword,pos,CEFR\n"
    "city,noun,A1\nstop,verb,A1\nmake,verb,A1\nthe,determiner,A1\nriver,noun,A2\n"
    "argue,verb,B1\nclimate,noun,B1\npolicy,noun,B1\nreduce,verb,B1\nmeasure,verb,B1\nprotest,noun,B1\n"
    "a.m./A.M.,adverb,A1\nclimate,noun,A2\nfiscal\nsubsidy,noun,C2\n");

TEST(WordLevels, ReadsTheListAndFindsHeadwords) {
  const WordLevels levels(kList);
  // An inflected form is led back to its headword: "ies" to "y", a doubled consonant to a single
  // one, a dropped "e" restored, and a possessive ending cut off even with a curly apostrophe. The
  // level is fitted to the model's range, so A1 is read as A2 here and C2 as C1 further down.
  EXPECT_EQ(levels.find(QStringLiteral("Cities")), (WordLevels::Entry{QStringLiteral("city"), CEFRLevel::A2}));
  EXPECT_EQ(levels.find(QStringLiteral("stopped"))->headword, QStringLiteral("stop"));
  EXPECT_EQ(levels.find(QStringLiteral("making"))->headword, QStringLiteral("make"));
  EXPECT_EQ(levels.find(QStringLiteral("river’s"))->headword, QStringLiteral("river"));
  EXPECT_EQ(levels.find(QStringLiteral("argued"))->headword, QStringLiteral("argue"));
  EXPECT_EQ(levels.find(QStringLiteral("A.M."))->headword, QStringLiteral("a.m."));
  EXPECT_EQ(levels.find(QStringLiteral("climate"))->level, CEFRLevel::A2);  // the lowest of two entries
  EXPECT_EQ(levels.find(QStringLiteral("subsidies"))->level, CEFRLevel::C1);
  EXPECT_EQ(levels.find(QStringLiteral("fiscal")), std::nullopt);  // a line without a level
  // The header line must not become an entry of its own.
  EXPECT_EQ(levels.find(QStringLiteral("headword")), std::nullopt);
  EXPECT_EQ(levels.find(QString()), std::nullopt);
}

TEST(WordLevels, ALoadFailureSaysWhy) {
  TempDir dir;
  QString error;
  // A failed load returns nothing and puts the reason into the error text.
  EXPECT_FALSE(WordLevels::load(dir.path(QStringLiteral("missing.csv")), &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("cannot read the word-level list"))) << error.toStdString();
  QFile empty(dir.path(QStringLiteral("empty.csv")));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.write("headword,pos,CEFR\n");
  empty.close();
  // A file with just the header can be read but would match no word, so it counts as a failure as
  // well.
  EXPECT_FALSE(WordLevels::load(empty.fileName(), &error));
  EXPECT_TRUE(error.endsWith(QStringLiteral("holds no entry"))) << error.toStdString();
  QFile list(dir.path(QStringLiteral("cefrj-en.csv")));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(kList.toUtf8());
  list.close();
  const auto loaded = WordLevels::load(list.fileName(), &error);
  ASSERT_TRUE(loaded);
  // The list has fifteen lines after the header. The second climate merges with the first and
  // fiscal has no level, which leaves 13.
  EXPECT_EQ(loaded->size(), 13);
}

// The text holds exactly five B1 words: argued, policy, reduce, measure and protest. Climate is
// not among them, because its lower entry makes it A2. Taking one B1 word out would leave no band
// with five words. City also occurs as cities, which tests that both count as one headword.
ReadingSectionSignal englishSection(const QStringList& lookedUp) {
  ReadingSectionSignal s;
  s.language = QStringLiteral("en");
  s.completed = true;
  s.readingID = QUuid::createUuid();
  s.tokens = QStringLiteral("The city argued about climate policy to reduce and measure the protest the cities")
                 .split(QLatin1Char(' '));
  s.lookedUp = lookedUp;
  return s;
}

TEST(VocabularyEvidence, TheHighestBandWithFiveWordsIsJudged) {
  const WordLevels levels(kList);
  struct Case {
    const char* name;
    QStringList lookedUp;
    std::optional<QString> kind;
  };
  // The share of looked-up words among the five decides: 0 of 5 supports, 1 of 5 (0.2) is
  // insufficient, and 2 of 5 (0.4) contradicts. Lookups are matched by headword, so "Policy " with
  // its capital and trailing space still counts. City is A2 and leaves the B1 share untouched.
  const Case cases[] = {
      {"nothing looked up supports B1", {}, QStringLiteral("supports")},
      {"one of five looked up is in between", {QStringLiteral("policy")}, QStringLiteral("insufficient")},
      {"two of five contradict", {QStringLiteral("Policy "), QStringLiteral("argue")}, QStringLiteral("contradicts")},
      {"lookups of other bands do not count", {QStringLiteral("city")}, QStringLiteral("supports")},
  };
  for (const Case& c : cases) {
    const auto e = englishSection(c.lookedUp).vocabularyEvidence(levels, testNow());
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(e->kindRaw, *c.kind) << c.name;
    EXPECT_EQ(e->levelRaw, QStringLiteral("B1")) << c.name;
    EXPECT_EQ(e->dimension, QStringLiteral("vocabulary")) << c.name;
    EXPECT_EQ(e->producer, QStringLiteral("vocab-rule@1")) << c.name;
    EXPECT_EQ(e->sourceRaw, QStringLiteral("rule")) << c.name;
    EXPECT_EQ(e->wordCount, 0) << c.name;
  }
  // Three sections give no evidence: one in a language the English list doesn't cover, one that
  // was not finished, and one with too few listed words to judge any band.
  ReadingSectionSignal german = englishSection({});
  german.language = QStringLiteral("de");
  EXPECT_EQ(german.vocabularyEvidence(levels, testNow()), nullptr);
  ReadingSectionSignal unfinished = englishSection({});
  unfinished.completed = false;
  EXPECT_EQ(unfinished.vocabularyEvidence(levels, testNow()), nullptr);
  ReadingSectionSignal few = englishSection({});
  few.tokens = QStringList{QStringLiteral("city"), QStringLiteral("policy")};
  EXPECT_EQ(few.vocabularyEvidence(levels, testNow()), nullptr);
}

TEST(WordExposure, EachFinishedSectionCountsItsListedWordsOnce) {
  const WordLevels levels(kList);
  NotebookStore store;
  // A tally from another device for a word that the section also contains. Recording must start a
  // separate tally for this device and leave this one alone.
  auto other = std::make_shared<WordExposure>(QStringLiteral("city"), CEFRLevel::A2);
  other->deviceID = QStringLiteral("phone");
  other->seen = 7;
  other->needsPush = false;
  store.context().insert(other);
  store.context().save();

  englishSection({QStringLiteral("cities"), QStringLiteral("City")}).recordExposure(levels, store.context(), testNow());
  englishSection({}).recordExposure(levels, store.context(), testNow().addDays(1));
  store.reopen();
  // Tallies of this device have no deviceID. Sorting by word fixes the order, so index 1 below is
  // city.
  const auto tallies = store.context().fetch(
      store::Fetch<WordExposure>().where(&WordExposure::deviceID, store::Op::IsNull).orderBy(&WordExposure::word));
  QStringList words;
  for (const auto& t : tallies) words << t->word;
  EXPECT_EQ(words, (QStringList{"argue", "city", "climate", "measure", "policy", "protest", "reduce", "the"}));
  const auto city = tallies[1];
  // City and cities in one text count as one sighting, so two sections make 2. Lookups are counted
  // singly, so the two in the first section also make 2.
  EXPECT_EQ(city->seen, 2);
  EXPECT_EQ(city->looked, 2);
  EXPECT_EQ(city->levelRaw, QStringLiteral("A2"));
  // The second section is a day later and moves the time forward.
  EXPECT_EQ(city->lastSeen, testNow().addDays(1));
  EXPECT_TRUE(city->needsPush);
  const auto phone =
      store.context().first(store::Fetch<WordExposure>().where(&WordExposure::deviceID, store::Op::IsNotNull));
  // The other device's tally keeps its 7 and is not marked for pushing.
  EXPECT_EQ(phone->seen, 7);
  EXPECT_FALSE(phone->needsPush);

  ReadingSectionSignal german = englishSection({});
  german.language = QStringLiteral("de");
  german.recordExposure(levels, store.context(), testNow());
  // Eight tallies of this device and one of the phone; the German section adds none.
  EXPECT_EQ(store.context().count<WordExposure>(), 9);
}

}  // namespace
}  // namespace dravin
