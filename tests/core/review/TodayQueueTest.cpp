/*
 * Checks which practice items make up a day's queue: due words for recall, mixed with items drawn
 * from saved sentences, readings and asked passages. Each test fills one shared input with words,
 * readings, asks, tracks and settings, then builds a queue and looks at its ids, its family counts
 * or single items. Tracks carry a key, a due time, a step and the last practice, and so decide
 * both what is owed and which family's turn it is. The tests at the end call the translation
 * picker directly, without the choice between families that a full build makes.
 */
#include "core/review/TodayQueue.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/notebook/StoredAsk.h"
#include "core/notebook/StoredReflection.h"
#include "core/notebook/NotebookStore.h"
#include "core/review/PracticeFixtures.h"

namespace dravin {
namespace {

using test::at;
using test::savedWord;

// Keys hold a reading's id without braces and in capitals, while QUuid writes lower case, so ids
// are converted before they are compared with keys.
QString upper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Input is a plain member that a test may change between builds, so one test can compare queues
// before and after a single change.
class TodayQueueTest : public ::testing::Test {
 protected:
  TodayQueue::Input input;
  // The fixed seed gives the same sequence of random numbers in each run, so a failure can be
  // repeated.
  QRandomGenerator random{11};

  void SetUp() override {
    input.language = QStringLiteral("en");
    input.nativeLanguage = QStringLiteral("ko");
    // Nine in the morning of 20 May is the "today" of these tests; the dates below are to be read
    // against it.
    input.now = at(5, 20, 9);
    input.calendar = Calendar(test::berlinZone());
    input.canSpeak = true;
  }

  TodayQueue build() { return TodayQueue::build(input, random); }

  // Builds a new queue from the current input on each call, so a change to the input shows in the
  // next call.
  QStringList ids() {
    QStringList out;
    for (const auto& item : build().items) out << item.id();
    return out;
  }

  // Single words saved some days ago, each with a meaning of its own, so
  // every one is due and can be asked.
  void addDueWords(int count) {
    for (int i = 0; i < count; ++i) {
      // Words are saved one minute apart, in the order of their numbers.
      auto w = savedWord(QStringLiteral("word%1").arg(i), QStringLiteral("meaning %1").arg(i), at(5, 1, 8, i));
      input.words.push_back(w);
    }
  }
  // The returned reference and the one in the input share one object, so captures a test adds to
  // the sentence later are seen by the next build.
  store::Ref<Word> addSentence(const QString& lemma, const QDateTime& saved) {
    auto w = savedWord(lemma, QStringLiteral("a saved idea"), saved);
    input.words.push_back(w);
    return w;
  }
  // The section index counts the sections already read: 1 means that only the first is, 2 means
  // both. Edits made through the returned reference reach the reading in the input.
  store::Ref<StoredReading> addReading(int sectionIndex, const QDateTime& opened) {
    auto r = test::reading(QStringLiteral("A walk"),
                           {{QStringLiteral("The river runs under the old stone bridge near town.")},
                            {QStringLiteral("We walked along the quiet river for an hour.")}},
                           sectionIndex, opened);
    input.readings.push_back(r);
    return r;
  }
};

TEST_F(TodayQueueTest, AnEmptyNotebookHasNothingToPractise) {
  const auto queue = build();
  EXPECT_TRUE(queue.items.empty());
  for (auto family : allCases<ReviewFamily>()) EXPECT_EQ(queue.count(family), 0);
}

TEST_F(TodayQueueTest, ASentenceSavedTodayIsOwedFromTomorrow) {
  input.canSpeak = true;
  addSentence(QStringLiteral("The best time to start was yesterday."), at(5, 20, 8));
  EXPECT_TRUE(ids().isEmpty());
  // One second into the next day is only about 16 hours after saving, so what counts is the change
  // of calendar day and not a full day's wait.
  input.now = at(5, 21, 0, 0, 1);
  // Its translation takes the turn; its idea, agree and speak items share
  // the sentence's topic and so wait for another day.
  EXPECT_EQ(ids(), QStringList{QStringLiteral("translate:The best time to start was yesterday.")});
}

// Unlike a saved sentence, a reading opened an hour ago is already owed. It can be practised as a
// speaking item or under its own content key, but both belong to one reading, so only one of them
// is picked.
TEST_F(TodayQueueTest, AReadingStartedTodayIsOwedAtOnce) {
  auto r = addReading(1, at(5, 20, 8));
  const QString id = upper(r->id);
  const QStringList got = ids();
  EXPECT_TRUE(got.contains(QStringLiteral("speak:content:") + id)) << got.join(',').toStdString();
  EXPECT_FALSE(got.contains(QStringLiteral("content:") + id));  // the same reading is never picked twice
}

TEST_F(TodayQueueTest, ATrackDueBeforeMidnightIsOwedToday) {
  auto r = addReading(1, at(5, 1));
  addSentence(QStringLiteral("The best time to start was yesterday."), at(5, 1, 8));
  // With speech on, the reading could come up as a speaking item, as in the test above, and its
  // own content key would then be missing for a reason that has nothing to do with the due time.
  input.canSpeak = false;
  // A reading's own track and a saved sentence's: both families' tests of
  // what is owed today. Tomorrow's midnight is what postponing sets.
  for (const QString& key : {QStringLiteral("content:") + upper(r->id),
                             QStringLiteral("translate:The best time to start was yesterday.")}) {
    SCOPED_TRACE(key.toStdString());
    input.tracks = {test::track(key, at(5, 20, 23, 59))};
    EXPECT_TRUE(ids().contains(key));
    input.tracks = {test::track(key, at(5, 21, 0, 0))};
    EXPECT_FALSE(ids().contains(key)) << "due at tomorrow's midnight, owed tomorrow";
  }
}

// A word or reading removed from the notebook (its object stays valid for
// whoever holds it) has no item in the day's queue.
TEST_F(TodayQueueTest, ARemovedWordOrReadingIsNeverPractised) {
  test::NotebookStore notebook;
  store::Context& ctx = notebook.context();
  // Looks for part of an id, because one reading can appear as "content:" or as "speak:content:"
  // followed by its id.
  const auto mentions = [](const QStringList& ids, const QString& part) {
    return std::any_of(ids.begin(), ids.end(), [&](const QString& id) { return id.contains(part); });
  };
  addDueWords(6);  // enough for the choices of a question
  for (const auto& word : input.words) ctx.insert(word);
  ASSERT_TRUE(ctx.save());
  // The word has to be in the queue first, or its absence after the removal would prove nothing.
  ASSERT_TRUE(mentions(ids(), QStringLiteral("word0"))) << ids().join(',').toStdString();
  // The input still holds the removed word, and no save follows, so the build itself has to leave
  // out objects marked as deleted.
  ctx.remove(input.words[0]);
  ASSERT_TRUE(input.words[0]->isDeleted());
  EXPECT_FALSE(mentions(ids(), QStringLiteral("word0"))) << ids().join(',').toStdString();

  // The words are cleared so that the second half depends on the reading alone.
  input.words.clear();
  auto r = addReading(1, at(5, 1));
  ctx.insert(r);
  ASSERT_TRUE(ctx.save());
  ASSERT_TRUE(mentions(ids(), upper(r->id))) << ids().join(',').toStdString();
  ctx.remove(r);
  EXPECT_FALSE(mentions(ids(), upper(r->id))) << ids().join(',').toStdString();
}

TEST_F(TodayQueueTest, WithoutSpeechTheTurnPassesToTheNextFamily) {
  auto sentence = addSentence(QStringLiteral("Small steps every day add up."), at(5, 1));
  addReading(1, at(5, 1));
  input.canSpeak = false;
  for (const QString& id : ids()) EXPECT_FALSE(id.startsWith(QLatin1String("speak:"))) << id.toStdString();
  input.canSpeak = true;
  // Pausing the family has to hide speaking items even though speech is available again; the two
  // settings work separately.
  input.paused = {ReviewFamily::Speak};
  for (const QString& id : ids()) EXPECT_FALSE(id.startsWith(QLatin1String("speak:"))) << id.toStdString();
  input.paused = {ReviewFamily::Understand};
  for (const QString& id : ids()) {
    // The Understand family covers two kinds of key, a sentence's idea and a reading's content, so
    // both must go when it is paused.
    EXPECT_FALSE(id.startsWith(QLatin1String("idea:")) || id.startsWith(QLatin1String("content:"))) << id.toStdString();
  }
}

TEST_F(TodayQueueTest, WithoutHistoryTranslateAndSpeakArePicked) {
  addSentence(QStringLiteral("Small steps every day add up to a lot."), at(5, 1));
  addReading(2, at(5, 1));
  const auto queue = build();
  EXPECT_EQ(queue.count(ReviewFamily::Translate), 1);
  EXPECT_EQ(queue.count(ReviewFamily::Speak), 1);
  // The sentence gives the translation and the reading gives the speaking item, so the two places
  // go to different topics.
  EXPECT_EQ(queue.items.size(), 2u);
}

TEST_F(TodayQueueTest, AFamilyPractisedYesterdayComesAfterTheNeverPractised) {
  addSentence(QStringLiteral("Small steps every day add up to a lot."), at(5, 1));
  addReading(2, at(5, 1));
  // These keys belong to no item in the input. They still count as practice of their family, which
  // is read from the part before the colon, and so move translation and speaking back in the
  // order.
  input.tracks = {test::track(QStringLiteral("translate:old"), at(6, 1), 1, at(5, 19)),
                  test::track(QStringLiteral("speak:old"), at(6, 1), 1, at(5, 18))};
  const auto queue = build();
  // Never practised come first: listen (nothing to hear), understand (the
  // sentence's idea), reflect (the same sentence: its topic is used); then
  // speak, practised the day before yesterday.
  EXPECT_EQ(queue.count(ReviewFamily::Understand), 1);
  EXPECT_EQ(queue.count(ReviewFamily::Reflect), 0);
  EXPECT_EQ(queue.count(ReviewFamily::Speak), 1);
  EXPECT_EQ(queue.count(ReviewFamily::Translate), 0);
}

TEST_F(TodayQueueTest, TwoItemsOfOneSentenceAreNeverBothPicked) {
  auto sentence = addSentence(QStringLiteral("Small steps every day add up to a lot."), at(5, 1));
  input.canSpeak = false;
  // Translation is practised recently, so understand and reflect take the two places.
  input.tracks = {test::track(QStringLiteral("translate:") + sentence->lemma, at(7, 1), 1, at(5, 19))};
  const QStringList got = ids();
  // Understand and reflect are both due, but both hang on the same sentence, so the second place
  // stays empty and one item is left.
  EXPECT_EQ(got.size(), 1) << got.join(',').toStdString();
}

TEST_F(TodayQueueTest, MixedItemsAreSpreadAmongTheDueWords) {
  addDueWords(12);
  addSentence(QStringLiteral("Small steps every day add up to a lot."), at(5, 1));
  addReading(2, at(5, 1));
  const auto queue = build();
  // Of the twelve due words eight are used, which leaves room for the two mixed items in a queue
  // of ten.
  ASSERT_EQ(queue.items.size(), 10u);
  QString pattern;
  for (const auto& item : queue.items) pattern += item.family() == ReviewFamily::Recall ? u'R' : u'M';
  EXPECT_EQ(pattern, QStringLiteral("RRMRRMRRRR"));
}

TEST_F(TodayQueueTest, InterleavePatterns) {
  auto w = savedWord(QStringLiteral("w"), QStringLiteral("m"), at(5, 1));
  // Builds the two lists from copies of one recall item and one agree item, since only the order
  // of the families matters here.
  const auto make = [&](int recall, int mixed) {
    std::vector<ReviewItem> r(size_t(recall), ReviewItem::word(w, {}));
    std::vector<ReviewItem> m(size_t(mixed), ReviewItem::agree(w));
    QString out;
    for (const auto& item : TodayQueue::interleave(r, m)) out += item.family() == ReviewFamily::Recall ? u'R' : u'M';
    return out;
  };
  // The strings fit groups of recall / (mixed + 1) words, rounded down but at least one, before
  // each mixed item. 8 and 2 give 8 / 3 = 2, so the mixed items follow the second and fourth word
  // and the rest close the queue; 9 and 1 give 4; 2 and 2 round down to 0 and are raised to 1.
  EXPECT_EQ(make(8, 2), QStringLiteral("RRMRRMRRRR"));
  EXPECT_EQ(make(9, 1), QStringLiteral("RRRRMRRRRR"));
  EXPECT_EQ(make(2, 2), QStringLiteral("RMRM"));
  EXPECT_EQ(make(0, 2), QStringLiteral("MM"));
  EXPECT_EQ(make(3, 0), QStringLiteral("RRR"));
}

TEST_F(TodayQueueTest, APhraseIsBlankedOutOfTheSentenceThatHoldsIt) {
  auto phrase = savedWord(QStringLiteral("take off"), QStringLiteral("leave the ground"), at(5, 1));
  // The definition's example does not contain the phrase, so the blank has to come from the
  // sentence captured below.
  phrase.edit()->definition.example = QStringLiteral("The plane departs at noon.");
  test::captureOf(phrase, QStringLiteral("take off"), at(5, 1), QStringLiteral("Take off your shoes, please."));
  input.words = {phrase};
  const auto queue = build();
  ASSERT_EQ(queue.items.size(), 1u);
  EXPECT_EQ(queue.items[0].kind(), ReviewItem::Kind::Expression);
  // The saved phrase is in lower case but opens the sentence with a capital, so the search ignores
  // case. The blank has a thin space on each side, and the sentence's own space follows it.
  EXPECT_EQ(queue.items[0].cloze(), QStringLiteral("\u2009_____\u2009 your shoes, please."));
  // Position and length refer to the original text: "Café" starts at index 3 and covers 4
  // characters.
  EXPECT_EQ(findIgnoringCaseAndAccents(QStringLiteral("Un Café noir"), QStringLiteral("cafe")),
            std::make_pair(qsizetype(3), qsizetype(4)));
}

TEST_F(TodayQueueTest, ListeningNeedsCaptionsByPeopleAndStaysInWhatWasRead) {
  auto video = addReading(1, at(5, 1));
  video.edit()->sections.append(StoredSection{std::nullopt, 2, {QStringLiteral("More.")}});
  video.edit()->sections.append(StoredSection{std::nullopt, 2, {QStringLiteral("More.")}});
  video.edit()->sections.append(StoredSection{std::nullopt, 2, {QStringLiteral("More.")}});
  video.edit()->sections.append(StoredSection{std::nullopt, 2, {QStringLiteral("More.")}});
  video.edit()->sections.append(StoredSection{std::nullopt, 2, {QStringLiteral("More.")}});
  video.edit()->sections.append(StoredSection{std::nullopt, 2, {QStringLiteral("More.")}});
  video.edit()->sections.append(StoredSection{std::nullopt, 2, {QStringLiteral("More.")}});
  video.edit()->sections.append(StoredSection{std::nullopt, 2, {QStringLiteral("More.")}});  // ten sections, one read
  video.edit()->videoID = QStringLiteral("v1");
  for (int i = 0; i < 20; ++i) {
    // Twenty lines start 5 seconds apart, from 0 to 95.
    video.edit()->captions.append(StoredCaption{i * 5.0, 4.0, QStringLiteral("line number %1 of the talk.").arg(i)});
  }
  input.canSpeak = false;
  // Both tracks are due in July and were practised yesterday, so neither translation nor the
  // reading's content competes with listening.
  input.tracks = {test::track(QStringLiteral("translate:x"), at(7, 1), 1, at(5, 19)),
                  test::track(QStringLiteral("content:") + upper(video->id), at(7, 1), 1, at(5, 19))};
  EXPECT_EQ(build().count(ReviewFamily::Listen), 0);  // generated captions
  video.edit()->captionsManual = true;
  const auto queue = build();
  // The search below is dereferenced without a check of its own, so the test must stop here if
  // there is no listening item.
  ASSERT_EQ(queue.count(ReviewFamily::Listen), 1);
  const auto& item = *std::find_if(queue.items.begin(), queue.items.end(),
                                   [](const ReviewItem& i) { return i.kind() == ReviewItem::Kind::Listen; });
  // Of the twenty lines only those starting at 0, 5, 10 and 15 are within this bound.
  EXPECT_LT(item.line().start, 20.0);  // the first fifth of a 100-second video
  video.edit()->finishedAt = at(5, 10);
  bool later = false;
  // A finished video opens up its later lines, but a single queue may still pick an early one.
  // Three steps are tried, and one line from second 20 onwards is enough.
  for (int step = 0; step < 3; ++step) {
    input.tracks = {test::track(QStringLiteral("listen:") + upper(video->id), at(5, 19), step),
                    test::track(QStringLiteral("translate:x"), at(7, 1), 1, at(5, 19)),
                    test::track(QStringLiteral("content:") + upper(video->id), at(7, 1), 1, at(5, 19))};
    for (const auto& i : build().items) later = later || (i.kind() == ReviewItem::Kind::Listen && i.line().start >= 20);
  }
  EXPECT_TRUE(later);
}

TEST_F(TodayQueueTest, OtherLanguagesNeverAppear) {
  // Learning Spanish leaves out the word marked as German, while words without a language count as
  // belonging to the language being learned.
  input.words = {savedWord(QStringLiteral("Haus"), QStringLiteral("house"), at(5, 1), QStringLiteral("de")),
                 savedWord(QStringLiteral("casa"), QStringLiteral("house"), at(5, 1), std::nullopt),
                 savedWord(QStringLiteral("perro"), QStringLiteral("dog"), at(5, 1), std::nullopt),
                 savedWord(QStringLiteral("gato"), QStringLiteral("cat"), at(5, 1), std::nullopt),
                 savedWord(QStringLiteral("sol"), QStringLiteral("sun"), at(5, 1), std::nullopt)};
  auto r = test::reading(QStringLiteral("R"), {{QStringLiteral("One two three four five six.")}}, 1, at(5, 1));
  r.edit()->languageRaw.reset();
  input.readings = {r};
  input.language = QStringLiteral("es");
  QStringList got = ids();
  // Sorted because only the choice of words matters here, not their order in the queue.
  got.sort();
  EXPECT_EQ(got, (QStringList{"word:casa", "word:gato", "word:perro", "word:sol"}));
}

class TranslateSourcesTest : public TodayQueueTest {
 protected:
  // Asks for the translation item alone, with the schedule worked out anew from the current
  // tracks. The excluded names are topics such as "word:bridge", not item keys, which start with
  // "translate:".
  std::optional<BuildSentence> translate(const QSet<QString>& excluding = {}) {
    const TodayQueue::Schedule schedule(input.tracks, input.now, input.calendar);
    return TodayQueue::translateItem(
        {input.words, input.readings, input.asks, schedule, excluding, input.language, input.nativeLanguage});
  }
};

TEST_F(TranslateSourcesTest, ASavedSentenceKeepsTheCapitalisationItWasSelectedIn) {
  auto w = addSentence(QStringLiteral("let it be now, my friend."), at(5, 1));
  test::captureOf(w, QStringLiteral("Let it be now, my friend."), at(5, 1));
  EXPECT_EQ(translate()->sentence, QStringLiteral("Let it be now, my friend."));
  EXPECT_EQ(translate()->origin, QStringLiteral("A sentence you saved"));
  // The newer capture is a different text and not the lemma in other capitals, so the sentence
  // falls back to the lemma as stored.
  test::captureOf(w, QStringLiteral("something else entirely here."), at(5, 2));
  EXPECT_EQ(translate()->sentence, w->lemma);
  EXPECT_FALSE(translate({QStringLiteral("word:") + w->lemma}));
}

TEST_F(TranslateSourcesTest, SentencesThatDoNotFitAreSkipped) {
  // The three misfits have three words, fifteen words, and one word of 200 letters. They stay in
  // the input, so the last check also shows that the search goes on past them to the five-word
  // sentence.
  addSentence(QStringLiteral("Too short here."), at(5, 1));
  addSentence(QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen."),
              at(5, 1));
  addSentence(QStringLiteral("Long ") + QString(200, u'a') + QStringLiteral(" word here."), at(5, 1));
  EXPECT_FALSE(translate());
  addSentence(QStringLiteral("This one fits just right."), at(5, 2));
  EXPECT_EQ(translate()->sentence, QStringLiteral("This one fits just right."));
}

TEST_F(TranslateSourcesTest, LanguageTestLeavesOutUnspacedAndTheMeaningLanguage) {
  input.language = QStringLiteral("de");
  // The meaning language differs from the learning language only by its region, so translating
  // would lead from German into German and nothing is offered.
  input.nativeLanguage = QStringLiteral("de-AT");
  auto de = savedWord(QStringLiteral("Das ist ein guter Satz."), QStringLiteral("x"), at(5, 1), QStringLiteral("de"));
  // The text is written with spaces and splits into five parts, so its language has to rule it out
  // and not its word count.
  auto ja = savedWord(QStringLiteral("これは 良い 文 です ね。"), QStringLiteral("x"), at(5, 1), QStringLiteral("ja"));
  auto missing = savedWord(QStringLiteral("Noch ein guter Satz hier."), QStringLiteral("x"), at(5, 1), std::nullopt);
  input.words = {de, ja, missing};
  EXPECT_FALSE(translate());  // the missing language is the learning language, de
  input.nativeLanguage = QStringLiteral("en");
  EXPECT_EQ(translate()->sentence, de->lemma);
  input.words = {ja};
  EXPECT_FALSE(translate());
}

// Goes through the sources one at a time: the word's sentence is shut off by excluding its topic,
// and the asked passages by emptying their list.
TEST_F(TranslateSourcesTest, WordSentencesThenAskedPassagesThenReadings) {
  auto word = savedWord(QStringLiteral("bridge"), QStringLiteral("x"), at(5, 1));
  test::captureOf(word, QStringLiteral("bridge"), at(5, 1), QStringLiteral("We crossed the old bridge at dawn."));
  input.words = {word};
  auto got = translate();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->key, QStringLiteral("translate:word:bridge"));
  EXPECT_EQ(got->origin, QStringLiteral("Where you saved “bridge”"));

  // The asks differ only in focus and in their random ids, so the key in the result tells which of
  // the two was used.
  const auto makeAsk = [](const QString& focus) {
    return std::make_shared<StoredAsk>(QUuid::createUuid(), std::nullopt, std::nullopt, focus, QStringLiteral("about"),
                                       QStringLiteral("The tide came in very fast today."), QStringLiteral("q"),
                                       QStringLiteral("a"), QStringLiteral("grammar"),
                                       QStringList{QStringLiteral("came in")}, QStringLiteral("en"),
                                       QStringLiteral("ko"), std::nullopt, at(5, 1));
  };
  auto wordAsk = makeAsk(QStringLiteral("word"));
  auto ask = makeAsk(QStringLiteral("passage"));
  // The ask about a single word stands first, so choosing the second shows that the focus decides
  // and not the position.
  input.asks = {wordAsk, ask};
  got = translate({QStringLiteral("word:bridge")});
  ASSERT_TRUE(got);
  EXPECT_EQ(got->key, QStringLiteral("translate:ask:") + upper(ask->id));
  EXPECT_EQ(got->origin, QStringLiteral("Where you asked Dravin about “came in”"));

  auto r = test::reading(QStringLiteral("Tides"),
                         {{QStringLiteral("First sentence is five words. Second sentence has five words too. "
                                          "Third one also has five.")},
                          {QStringLiteral("Never read this section at all today.")}},
                         1, at(5, 1));
  input.readings = {r};
  input.asks = {};
  const QString key = QStringLiteral("translate:") + upper(r->id);
  // The step selects the sentence and wraps around: steps 0, 1 and 2 take the three sentences of
  // the first section, and step 3 returns to the first. The second section is unread, so its
  // sentence never comes up.
  const QStringList expected{"First sentence is five words.", "Second sentence has five words too.",
                             "Third one also has five.", "First sentence is five words."};
  for (int step = 0; step < 4; ++step) {
    input.tracks = {test::track(key, at(5, 19), step)};
    got = translate({QStringLiteral("word:bridge")});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->sentence, expected[step]);
    EXPECT_EQ(got->origin, QStringLiteral("Tides"));
  }
  // With no section read the reading has no sentence to offer, and the other sources are already
  // shut off.
  r.edit()->sectionIndex = 0;
  EXPECT_FALSE(translate({QStringLiteral("word:bridge")}));
}

}  // namespace
}  // namespace dravin
