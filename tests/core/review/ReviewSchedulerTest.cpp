/*
 * Checks which saved words come up for practice on a given day, in what order, and what grading
 * does to a word's stored card. The fixture builds words at fixed Berlin times, either just saved
 * or already graded, and the cases hand them to ReviewScheduler with an explicit time in place of
 * the real clock. A word with a meaning belongs to today when it is due before the start of
 * tomorrow; otherwise it is a candidate for the next due date. Small cases fix single rules, then
 * two seeded random ones compare the scheduler with a plain sort and with a fetch of every word.
 * The last case examines the SQL statements behind the queue.
 */
#include "core/review/ReviewScheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "core/notebook/Capture.h"
#include "core/notebook/NotebookStore.h"
#include "platform/store/Sqlite.h"
#include "support/QueryPlans.h"

#include <sqlite3.h>

namespace dravin {
namespace {

const QTimeZone kBerlin("Europe/Berlin");

QDateTime berlin(int month, int day, int hour = 12, int minute = 0) {
  return QDateTime(QDate(2026, month, day), QTime(hour, minute), kBerlin);
}

class ReviewSchedulerTest : public ::testing::Test {
 protected:
  // dueDate() takes no calendar, yet the cases expect it to land on Berlin's midnight, so the
  // process itself has to run in that zone. Without this check a different TZ would show up as
  // puzzling date failures.
  void SetUp() override { ASSERT_EQ(QTimeZone::systemTimeZone(), kBerlin) << "the tests run with TZ=Europe/Berlin"; }

  // A word with a dictionary meaning, saved at `captured`.
  store::Ref<Word> word(const QString& lemma, const QDateTime& captured) {
    auto w = std::make_shared<Word>(lemma, captured);
    w->definition.meaning = lemma + QStringLiteral(" (meaning)");
    // Both the Ready state and the meaning are needed: without either, senses() would be empty and
    // the word would be left out of the queue.
    w->setDefinitionState(DefinitionState::Ready);
    return w;
  }
  // A word that has been graded: its state and due date stored.
  store::Ref<Word> graded(const QString& lemma, int state, const QDateTime& due, double stability = 5,
                          std::optional<QDateTime> lastReview = std::nullopt) {
    auto w = word(lemma, berlin(1, 5));
    w.edit()->review.stateRaw = state;
    w.edit()->review.due = due;
    w.edit()->review.stability = stability;
    w.edit()->review.fsrsDifficulty = 5;
    w.edit()->review.reps = 3;
    // Unless given, the last review lies one stability before the due date, in whole days:
    // stability 5 and due on 9 March give 4 March. The cast drops the fraction, so 0.5 gives the
    // due date itself. NaN cannot be converted to an integer, so one day stands in for it.
    w.edit()->review.lastReview = lastReview.value_or(due.addDays(-qint64(std::isfinite(stability) ? stability : 1)));
    return w;
  }
  // The first `written` captures carry no import mark and the rest do, so (w, 1, 2) adds three
  // captures of which one is written. Only the written ones raise a word's interest.
  void addCaptures(const store::Ref<Word>& w, int written, int imported = 0) {
    for (int i = 0; i < written + imported; ++i) {
      auto c = std::make_shared<Capture>(w->lemma, w->lastCapturedAt, std::nullopt,
                                         i < written ? std::nullopt : std::optional<QString>(QStringLiteral("import")),
                                         std::nullopt, std::nullopt, QStringLiteral("desktop"), std::nullopt);
      w.edit()->captures.append(c);
    }
  }

  static QStringList lemmas(const std::vector<store::Ref<Word>>& words) {
    QStringList out;
    for (const auto& w : words) out << w->lemma;
    return out;
  }
  QStringList queue(const std::vector<store::Ref<Word>>& words, const QDateTime& now, int limit = 10) const {
    return lemmas(ReviewScheduler::queue(words, now, limit, calendar));
  }

  const Calendar calendar{kBerlin};
};

// The end of the day is exclusive. At 23:59 on 10 March the day ends at 00:00 on the 11th, which
// equals the due time, so the word stays out; one minute later the day ends on the 12th and the
// word is in.
TEST_F(ReviewSchedulerTest, AWordSavedTodayComesDueAtMidnight) {
  const auto w = word(QStringLiteral("Fernweh"), berlin(3, 10, 15));
  const std::vector<store::Ref<Word>> words{w};
  EXPECT_TRUE(queue(words, berlin(3, 10, 23, 59)).isEmpty());
  EXPECT_EQ(queue(words, berlin(3, 11, 0, 0)), QStringList{"Fernweh"});
  EXPECT_EQ(ReviewScheduler::firstDueDate(*w, calendar), berlin(3, 11, 0, 0));
  EXPECT_EQ(ReviewScheduler::dueDate(*w), berlin(3, 11, 0, 0));
  EXPECT_EQ(ReviewScheduler::nextDueDate(words, berlin(3, 10, 22), calendar), berlin(3, 11, 0, 0));
  // Saved the evening before the clocks change: the next day starts at its midnight all the same.
  const auto spring = word(QStringLiteral("Frühling"), berlin(3, 28, 23, 30));
  EXPECT_EQ(ReviewScheduler::firstDueDate(*spring, calendar), berlin(3, 29, 0, 0));
}

TEST_F(ReviewSchedulerTest, AWordWithoutAMeaningIsNeverPractised) {
  struct Case {
    const char* name;
    DefinitionState state;
    // No value and an empty string are separate cases, and neither counts as a meaning.
    std::optional<QString> meaning;
    QStringList added;
    bool practised;
  };
  const Case cases[] = {
      {"pending, with a meaning stored", DefinitionState::Pending, QStringLiteral("x"), {}, false},
      {"failed", DefinitionState::Failed, QStringLiteral("x"), {}, false},
      {"ready with an empty meaning", DefinitionState::Ready, QString(), {}, false},
      {"ready without a meaning", DefinitionState::Ready, std::nullopt, {}, false},
      {"only empty added meanings", DefinitionState::Pending, std::nullopt, {QString(), QString()}, false},
      {"pending with an added meaning", DefinitionState::Pending, std::nullopt, {QString(), QStringLiteral("own")}, true},
      {"ready with a meaning", DefinitionState::Ready, QStringLiteral("x"), {}, true},
  };
  for (const auto& c : cases) {
    // Two words take the same definition: this one has a stored due date long past and tests the
    // queue, while the fresh one derives its date from its capture and tests nextDueDate().
    auto overdue = graded(QStringLiteral("w"), 2, berlin(1, 10));
    overdue.edit()->setDefinitionState(c.state);
    overdue.edit()->definition.meaning = c.meaning;
    overdue.edit()->addedMeanings = c.added;
    // Captured and asked about on 20 March, so its first due date is the next midnight. That is
    // still ahead, which makes it the next due date whenever the word can be practised at all.
    auto fresh = word(QStringLiteral("w"), berlin(3, 20));
    fresh.edit()->setDefinitionState(c.state);
    fresh.edit()->definition.meaning = c.meaning;
    fresh.edit()->addedMeanings = c.added;
    // Checks the table before the scheduler: if a row's expectation disagrees with senses(), the
    // two checks below would say nothing useful.
    ASSERT_EQ(!overdue->senses().isEmpty(), c.practised) << c.name;  // the rule is Word::senses()
    EXPECT_EQ(queue({overdue}, berlin(3, 1)).size(), c.practised ? 1 : 0) << c.name;
    EXPECT_EQ(ReviewScheduler::nextDueDate({fresh}, berlin(3, 20), calendar).has_value(), c.practised) << c.name;
  }
}

TEST_F(ReviewSchedulerTest, LearningThenReviewThenNewUpToTheLimit) {
  std::vector<store::Ref<Word>> words;
  const QDateTime now = berlin(3, 15, 9);
  // Interleaved in the input, so that the order comes from the rules alone.
  for (int i = 0; i < 8; ++i) {
    // Captured on successive days from 1 to 8 March, so among words of equal interest a higher
    // number means a later capture.
    auto fresh = word(QStringLiteral("new%1").arg(i), berlin(3, 1 + i));
    addCaptures(fresh, i == 5 ? 3 : 1);
    if (i == 2) fresh.edit()->priorLapses = 1;
    words.push_back(fresh);
    if (i < 5) {
      // Review words due in the past; the longer since the last review against
      // the stability, the lower the recall.
      words.push_back(graded(QStringLiteral("review%1").arg(i), 2, berlin(3, 14), 2.0 + i, berlin(2, 20 + i)));
    }
    if (i < 4) {
      // States 1 and 3 alternate to show that they form one group, sorted by due time: learning3
      // was due at 05:00 and learning0 at 08:00.
      words.push_back(graded(QStringLiteral("learning%1").arg(i), i % 2 ? 3 : 1, berlin(3, 15, 8 - i)));
    }
  }
  EXPECT_EQ(queue(words, now), (QStringList{"learning3", "learning2", "learning1", "learning0", "review0", "review1",
                                            "review2", "review3", "review4", "new5"}));
  // The new words by interest: three captures, then one capture and a lapse
  // counted before, then the later capture first.
  const QStringList all = queue(words, now, 100);
  // Skips the four learning and five review words. Interest is written captures plus earlier
  // lapses: new5 has 3, new2 has 1 + 1 = 2, and the others have 1.
  EXPECT_EQ(all.mid(9), (QStringList{"new5", "new2", "new7", "new6", "new4", "new3", "new1", "new0"}));
  EXPECT_EQ(queue(words, now, 3), (QStringList{"learning3", "learning2", "learning1"}));
  // A limit of zero or below gives an empty queue; it does not mean unlimited.
  EXPECT_TRUE(queue(words, now, 0).isEmpty());
  EXPECT_TRUE(queue(words, now, -1).isEmpty());
}

// older and later both reach an interest of 2, one written capture and one lapse, so the capture
// on 4 March beats the one on 2 March. The twins tie on everything at 1 and keep the order they
// were passed in.
TEST_F(ReviewSchedulerTest, EqualInterestPutsTheLaterCaptureFirstAndKeepsInputOrderOtherwise) {
  auto older = word(QStringLiteral("older"), berlin(3, 1));
  auto later = word(QStringLiteral("later"), berlin(3, 1));
  later.edit()->lastCapturedAt = berlin(3, 4);
  older.edit()->lastCapturedAt = berlin(3, 2);
  auto twinA = word(QStringLiteral("twinA"), berlin(3, 1));
  auto twinB = word(QStringLiteral("twinB"), berlin(3, 1));
  for (const auto& w : {older, later, twinA, twinB}) addCaptures(w, 1, 2);  // imported captures do not count
  older.edit()->priorLapses = 1;
  later.edit()->priorLapses = 1;
  EXPECT_EQ(queue({twinA, older, twinB, later}, berlin(3, 10)), (QStringList{"later", "older", "twinA", "twinB"}));
}

// Stored states run from 0 to 3, and a number on either side of that range is read as new. Both
// such words therefore follow the learning word, although they were due a day before it.
TEST_F(ReviewSchedulerTest, AStoredStateOutsideTheScaleIsANewCard) {
  auto odd = graded(QStringLiteral("odd"), 7, berlin(3, 1));
  auto negative = graded(QStringLiteral("negative"), -1, berlin(3, 1));
  auto learning = graded(QStringLiteral("learning"), 1, berlin(3, 2));
  EXPECT_EQ(ReviewScheduler::card(*odd).state, CardState::New);
  EXPECT_EQ(queue({odd, negative, learning}, berlin(3, 10)), (QStringList{"learning", "odd", "negative"}));
}

// A recall that cannot be computed ranks below even a very low one. The two unreadable cards go
// ahead of forgotten, which has had over two months on a stability of half a day, and keep their
// input order between themselves. They need a fixed place because a raw NaN compares false both
// ways and would upset a sort.
TEST_F(ReviewSchedulerTest, AReviewCardWithoutAReadableMemoryComesFirst) {
  auto fine = graded(QStringLiteral("fine"), 2, berlin(3, 9), 3, berlin(3, 5));
  auto noMemory = graded(QStringLiteral("noMemory"), 2, berlin(3, 9), 0);
  noMemory.edit()->review.lastReview.reset();
  auto notANumber = graded(QStringLiteral("notANumber"), 2, berlin(3, 9), std::numeric_limits<double>::quiet_NaN());
  auto forgotten = graded(QStringLiteral("forgotten"), 2, berlin(3, 9), 0.5, berlin(1, 2));
  EXPECT_EQ(queue({fine, noMemory, forgotten, notANumber}, berlin(3, 10)),
            (QStringList{"noMemory", "notANumber", "forgotten", "fine"}));
}

TEST_F(ReviewSchedulerTest, TheDayEndsAtTheStartOfTomorrow) {
  const QDateTime now = berlin(3, 10, 9);
  struct Case {
    const char* name;
    QDateTime due;
    bool inQueue;
    bool isNext;
  };
  const Case cases[] = {
      {"23:59 today", berlin(3, 10, 23, 59), true, false},
      {"00:00 tomorrow", berlin(3, 11, 0, 0), false, true},
      {"overdue", berlin(2, 1), true, false},
      {"next week", berlin(3, 17), false, true},
  };
  // The two expectations are opposites in each row: a card is either in today's queue or the next
  // one due, with no gap or overlap at midnight.
  for (const auto& c : cases) {
    const std::vector<store::Ref<Word>> words{graded(QStringLiteral("w"), 2, c.due)};
    EXPECT_EQ(queue(words, now).size(), c.inQueue ? 1 : 0) << c.name;
    EXPECT_EQ(ReviewScheduler::nextDueDate(words, now, calendar), c.isNext ? std::optional(c.due) : std::nullopt) << c.name;
  }
  // The later date is passed first, so taking the first future word instead of the earliest would
  // fail.
  const std::vector<store::Ref<Word>> both{graded(QStringLiteral("a"), 2, berlin(3, 17)),
                                           graded(QStringLiteral("b"), 1, berlin(3, 12, 7))};
  EXPECT_EQ(ReviewScheduler::nextDueDate(both, now, calendar), berlin(3, 12, 7));
}

TEST_F(ReviewSchedulerTest, NoWordsNoQueue) {
  EXPECT_TRUE(queue({}, berlin(3, 10)).isEmpty());
  EXPECT_FALSE(ReviewScheduler::nextDueDate({}, berlin(3, 10), calendar));
}

TEST_F(ReviewSchedulerTest, ARecaptureIsGradedAgainAtMostOnceAnHour) {
  const QDateTime gradedAt = berlin(3, 10, 9);
  struct Case {
    const char* name;
    std::optional<QDateTime> lastGraded;
    QDateTime capturedAt;
    bool grades;
  };
  const Case cases[] = {
      {"59 minutes after", gradedAt, gradedAt.addSecs(59 * 60), false},
      {"61 minutes after", gradedAt, gradedAt.addSecs(61 * 60), true},
      {"graded later by another device's clock", gradedAt.addSecs(3 * 3600), gradedAt, false},
      {"never graded", std::nullopt, gradedAt, true},
  };
  for (const auto& c : cases) {
    auto w = graded(QStringLiteral("w"), 2, berlin(3, 20), 12, berlin(3, 1));
    w.edit()->review.lapses = 1;
    // The hour is measured from lastGradedAt and not from lastReview, which is 1 March in each row
    // and would always be long enough ago.
    w.edit()->review.lastGradedAt = c.lastGraded;
    const ReviewCard before = ReviewScheduler::card(*w);
    w.edit([&](Word& word) { ReviewScheduler::recordRecapture(word, c.capturedAt); });
    if (!c.grades) {
      EXPECT_EQ(ReviewScheduler::card(*w), before) << c.name;
      EXPECT_EQ(w->review.lastGradedAt, c.lastGraded) << c.name;
      continue;
    }
    EXPECT_EQ(w->review.lastGradedAt, c.capturedAt) << c.name;
    EXPECT_EQ(w->review.lastReview, c.capturedAt) << c.name;
    // A recapture counts as forgetting: reps go from 3 to 4, lapses from 1 to 2, and the stability
    // falls below the 12 it started from.
    EXPECT_EQ(w->review.reps, 4) << c.name;
    EXPECT_EQ(w->review.lapses, 2) << c.name;
    EXPECT_LT(w->review.stability, 12) << c.name;
    EXPECT_EQ(w->review.due, c.capturedAt.addDays(qint64(w->review.scheduledDays))) << c.name;
  }
}

// The first grade turns a new word into a review card at once. Forgetting a card never learned
// adds a repetition but no lapse, and the new due date is a day after the recapture, at 10:00
// rather than at midnight.
TEST_F(ReviewSchedulerTest, ARecaptureOfANewWordSchedulesItsFirstCard) {
  auto w = word(QStringLiteral("neu"), berlin(3, 1));
  w.edit([&](Word& word) { ReviewScheduler::recordRecapture(word, berlin(3, 2, 10)); });
  EXPECT_EQ(w->review.stateRaw, 2);
  EXPECT_EQ(w->review.reps, 1);
  EXPECT_EQ(w->review.lapses, 0);
  EXPECT_EQ(w->review.stability, 0.212);
  EXPECT_EQ(w->review.due, berlin(3, 3, 10));
}

// The word has no lastGradedAt, so the hourly limit cannot be what holds the grade back; the NaN
// stability is. A failed grade must not set lastGradedAt either, or it would block a later one for
// an hour.
TEST_F(ReviewSchedulerTest, ACardThatCannotBeGradedLeavesTheWordAsItWas) {
  auto w = graded(QStringLiteral("w"), 2, berlin(3, 20), std::numeric_limits<double>::quiet_NaN());
  const ReviewCard before = ReviewScheduler::card(*w);
  w.edit([&](Word& word) { ReviewScheduler::recordRecapture(word, berlin(3, 21)); });
  // Compares reps alone, because NaN is unequal even to itself and two cards holding one would not
  // match field by field.
  EXPECT_EQ(ReviewScheduler::card(*w).reps, before.reps);
  EXPECT_FALSE(w->review.lastGradedAt);
}

TEST_F(ReviewSchedulerTest, TheCardRoundTripsThroughTheWord) {
  auto w = word(QStringLiteral("w"), berlin(3, 1, 18));
  const ReviewCard fresh = ReviewScheduler::card(*w);
  EXPECT_EQ(fresh.state, CardState::New);
  EXPECT_EQ(fresh.due, berlin(3, 2, 0).toMSecsSinceEpoch());  // derived from the first capture
  EXPECT_FALSE(fresh.lastReview);

  // The integer fields get different values (3, 21, 1, 6, 2), so storing one in another's place
  // would break the comparison below. The card keeps its times as milliseconds since the epoch,
  // the word as QDateTime.
  ReviewCard card;
  card.due = berlin(4, 1, 10).toMSecsSinceEpoch();
  card.stability = 9.25;
  card.difficulty = 4.5;
  card.elapsedDays = 3;
  card.scheduledDays = 21;
  card.learningStep = 1;
  card.reps = 6;
  card.lapses = 2;
  card.state = CardState::Relearning;
  card.lastReview = berlin(3, 11, 10).toMSecsSinceEpoch();
  // The time passed to store() becomes lastGradedAt, apart from the card's own lastReview: 10:05
  // against 10:00 here.
  w.edit([&](Word& word) { ReviewScheduler::store(card, word, berlin(3, 11, 10, 5)); });
  EXPECT_EQ(ReviewScheduler::card(*w), card);
  EXPECT_EQ(w->review.stateRaw, 3);
  EXPECT_EQ(w->review.due, berlin(4, 1, 10));
  EXPECT_EQ(w->review.lastGradedAt, berlin(3, 11, 10, 5));
}

TEST_F(ReviewSchedulerTest, TheFirstDueDateFollowsTheCurrentCalendarAndTheDayTheOnePassedIn) {
  // Saved at 21:00 in Berlin (noon in Los Angeles): due at Berlin's midnight,
  // which falls before the end of the day in Los Angeles.
  const std::vector<store::Ref<Word>> words{word(QStringLiteral("w"), QDateTime(QDate(2026, 3, 10), QTime(20, 0), QTimeZone::utc()))};
  const Calendar losAngeles(QTimeZone("America/Los_Angeles"));
  const QDateTime now(QDate(2026, 3, 10), QTime(20, 30), QTimeZone::utc());
  // Berlin's midnight is 23:00 UTC on 10 March, while the day in Los Angeles runs on until 07:00
  // UTC on the 11th. The same due time is therefore inside one day and exactly at the end of the
  // other.
  const QDateTime berlinMidnight(QDate(2026, 3, 10), QTime(23, 0), QTimeZone::utc());
  EXPECT_EQ(lemmas(ReviewScheduler::queue(words, now, 10, losAngeles)), QStringList{"w"});
  EXPECT_TRUE(lemmas(ReviewScheduler::queue(words, now, 10, calendar)).isEmpty());
  EXPECT_FALSE(ReviewScheduler::nextDueDate(words, now, losAngeles));
  EXPECT_EQ(ReviewScheduler::nextDueDate(words, now, calendar), berlinMidnight);
}

// The queue and the next due date against a plain reading of their rules over
// many words, across the clock changes of the year.
TEST_F(ReviewSchedulerTest, AgreesWithThePlainRulesOverManyWords) {
  // A fixed seed, so a failure can be repeated. pick(n) gives 0 to n - 1 and needs n above zero.
  std::mt19937 random(11);
  const auto pick = [&](int n) { return int(random() % unsigned(n)); };
  std::vector<store::Ref<Word>> words;
  for (int i = 0; i < 600; ++i) {
    const QDateTime captured = QDateTime(QDate(2026, 1, 1), QTime(0, 0), kBerlin).addSecs(qint64(pick(360 * 24)) * 3600 + pick(3600));
    auto w = word(QStringLiteral("w%1").arg(i), captured);
    w.edit()->lastCapturedAt = captured.addDays(pick(3));
    if (pick(5) == 0) w.edit()->setDefinitionState(DefinitionState::Pending);
    addCaptures(w, pick(3));
    w.edit()->priorLapses = pick(2);
    if (pick(2) == 0) {
      // Gives 0 to 4, where 4 is off the scale and has to land among the new words.
      w.edit()->review.stateRaw = pick(5);
      w.edit()->review.due = captured.addSecs(qint64(pick(40 * 24)) * 3600);
      // From 0.5 to 59.5, never zero, and a last review is set too, so the plain sort below always
      // has a recall it can compare.
      w.edit()->review.stability = 0.5 + pick(60);
      w.edit()->review.fsrsDifficulty = 5;
      w.edit()->review.lastReview = captured;
    }
    words.push_back(w);
  }
  // 29 March has 23 hours in Berlin and 25 October has 25, with 02:30 occurring twice. Counting 24
  // hours to the end of the day would go wrong on both.
  for (const QDateTime& now : {berlin(3, 29, 1), berlin(3, 29, 23, 59), berlin(6, 1), berlin(10, 25, 2, 30), berlin(12, 31)}) {
    const QDateTime tomorrow = *calendar.startOfDay(now, 1);
    std::vector<store::Ref<Word>> learning, review, fresh;
    for (const auto& w : words) {
      if (w->senses().isEmpty() || !(ReviewScheduler::dueDate(*w) < tomorrow)) continue;
      (w->review.stateRaw == 1 || w->review.stateRaw == 3 ? learning : w->review.stateRaw == 2 ? review : fresh).push_back(w);
    }
    const auto recall = [&](const store::Ref<Word>& w) {
      return ReviewScheduler::engine().retrievability(ReviewScheduler::card(*w), now.toMSecsSinceEpoch());
    };
    // The sorts must be stable, as words that tie are expected in the order they were passed in.
    std::stable_sort(learning.begin(), learning.end(),
                     [](const auto& a, const auto& b) { return ReviewScheduler::dueDate(*a) < ReviewScheduler::dueDate(*b); });
    std::stable_sort(review.begin(), review.end(), [&](const auto& a, const auto& b) { return recall(a) < recall(b); });
    std::stable_sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) {
      const int ia = a->writtenCount() + a->priorLapses;
      const int ib = b->writtenCount() + b->priorLapses;
      return ia != ib ? ia > ib : a->lastCapturedAt > b->lastCapturedAt;
    });
    std::vector<store::Ref<Word>> expected = learning;
    expected.insert(expected.end(), review.begin(), review.end());
    expected.insert(expected.end(), fresh.begin(), fresh.end());
    // The limit exceeds the 600 words, so this compares the whole order; the next check expects a
    // short queue to be exactly its beginning.
    EXPECT_EQ(queue(words, now, 1000), lemmas(expected)) << now.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(queue(words, now, 25), lemmas(expected).mid(0, 25));

    std::optional<QDateTime> next;
    for (const auto& w : words) {
      const QDateTime due = ReviewScheduler::dueDate(*w);
      // The exact complement of the queue's test above: a word with a meaning and due at or after
      // tomorrow's start counts here, and the earliest one wins.
      if (!w->senses().isEmpty() && due >= tomorrow && (!next || due < *next)) next = due;
    }
    EXPECT_EQ(ReviewScheduler::nextDueDate(words, now, calendar), next) << now.toString(Qt::ISODate).toStdString();
  }
}

// The queue read through the store's indexes against the queue of every
// word read whole, on a notebook file of every kind of word: each state
// (and numbers off the scale), due dates stored and not, memories that
// cannot be read, words without a meaning, of other languages, sentences,
// equal recalls; with unsaved changes on top, at several limits and days.
TEST_F(ReviewSchedulerTest, TheQueueReadByIndexesIsTheQueueOfEveryWord) {
  test::NotebookStore notebook;
  std::mt19937 random(28);
  const auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const QStringList languages{QStringLiteral("de"), QStringLiteral("fr")};
  for (int i = 0; i < 800; ++i) {
    const QDateTime captured =
        QDateTime(QDate(2026, 1, 1), QTime(0, 0), kBerlin).addSecs(qint64(pick(200 * 24)) * 3600 + pick(3600));
    // Every 37th lemma contains spaces, which the German filter below refuses whatever the word's
    // language.
    const bool sentence = i % 37 == 0;
    auto w = word(sentence ? QStringLiteral("Ein ganzer Satz Nummer %1 zum Merken.").arg(i) : QStringLiteral("w%1").arg(i),
                  captured);
    w.edit([&](Word& x) {
      x.language = languages[pick(2)];
      x.lastCapturedAt = captured.addDays(pick(3));
      if (pick(6) == 0) x.setDefinitionState(DefinitionState::Pending);
      x.priorLapses = pick(2);
      // Out of ten values, 0 to 2 leave the word ungraded, 3 makes it new or off the scale, 4 to 7
      // and 9 store state 2, and 8 stores state 1.
      const int state = pick(10);
      if (state >= 4) {
        x.review.stateRaw = state < 8 ? 2 : state - 7;  // most words in review, some learning
        // A few graded words without a stored due date, a stability that
        // cannot be read or no last review; many on equal memories.
        if (pick(15) != 0) x.review.due = captured.addSecs(qint64(pick(150 * 24)) * 3600);
        // Only eight stabilities besides zero, from 0.5 to 53 in steps of 7.5, so that many words
        // share one.
        x.review.stability = pick(20) == 0 ? 0.0 : 0.5 + pick(8) * 7.5;
        x.review.fsrsDifficulty = 5;
        if (pick(15) != 0) x.review.lastReview = captured.addDays(pick(4) * 10);
      } else if (state == 3) {
        x.review.stateRaw = pick(2) == 0 ? 0 : 7;  // new, or a number off the scale
        if (pick(3) == 0) x.review.due = captured.addDays(pick(30));
      }
    });
    addCaptures(w, pick(3), pick(2));
    notebook.context().insert(w);
  }
  ASSERT_TRUE(notebook.context().save());
  // Reopened so that the queue starts from the saved file and not from the objects just built.
  notebook.reopen();
  store::Context& context = notebook.context();

  const auto german = [](const Word& w) { return w.language == QStringLiteral("de") && !w.lemma.contains(' '); };
  const auto compare = [&](const char* what) {
    // The order of this fetch decides ties in the expected queue, so the indexed queue has to
    // settle equal words in the same order.
    const std::vector<store::Ref<Word>> every = context.fetch(store::Fetch<Word>{});
    for (const QDateTime& now : {berlin(3, 29, 1), berlin(5, 1, 23, 59), berlin(7, 20), berlin(10, 25, 2, 30)}) {
      for (int limit : {1, 3, 10, 40, 2000}) {
        for (const bool onlyGerman : {false, true}) {
          std::vector<store::Ref<Word>> taken;
          for (const auto& w : every) {
            if (!onlyGerman || german(*w)) taken.push_back(w);
          }
          // An empty function stands for no filter. With a filter, the limit counts accepted words
          // only: the expected side filters first, so a limit of 3 means three German words, not
          // whatever remains of the first three.
          const std::function<bool(const Word&)> accept = onlyGerman ? std::function<bool(const Word&)>(german) : nullptr;
          EXPECT_EQ(lemmas(ReviewScheduler::queue(context, now, limit, calendar, accept)),
                    lemmas(ReviewScheduler::queue(taken, now, limit, calendar)))
              << what << " at " << now.toString(Qt::ISODate).toStdString() << ", limit " << limit
              << (onlyGerman ? ", German words" : ", every word");
        }
      }
    }
  };
  compare("as saved");
  // Unsaved changes: grades, a word made new, a due date moved, a word gone, a word added.
  const auto some = context.fetch(store::Fetch<Word>{}.limit(60));
  // Touches ten words, i = 0, 6, up to 54. As i is even, i % 4 gives 0 or 2 in turn: five words
  // become new and five go into review.
  for (size_t i = 0; i < some.size(); i += 6) {
    some[i].edit([&](Word& x) {
      x.review.stateRaw = int(i % 4);
      x.review.due = berlin(3, 1).addDays(qint64(i));
      x.review.stability = 0.5 + double(i);
      x.review.lastReview = berlin(2, 1).addDays(qint64(i));
    });
  }
  // Index 1 is not a multiple of 6, so the removed word is none of those just edited.
  context.remove(some[1]);
  // Half a day of stability and a last review on 1 January give a very low recall, so this unsaved
  // word has to go in ahead of many saved ones. Being German, it also passes the filter.
  auto added = graded(QStringLiteral("neu"), 2, berlin(3, 2), 0.5, berlin(1, 1));
  added.edit()->language = QStringLiteral("de");
  context.insert(added);
  compare("with unsaved changes");
}

// With reviews due, the queue reads the words of each group through an
// index, in the index's order, and no more of them than a few pages.
TEST_F(ReviewSchedulerTest, TheQueueReadsNoTableRowByRow) {
  test::NotebookStore notebook;
  for (int i = 0; i < 300; ++i) {
    // Six words are learning, of which four are due by the end of 20 March (i = 0, 100, 150, 250).
    // The other six places come from the many due review words, so both groups are read.
    auto w = graded(QStringLiteral("r%1").arg(i), i % 50 == 0 ? 1 : 2, berlin(3, 1).addDays(i % 30), 1.0 + i % 50,
                    berlin(1, 1).addDays(i % 40));
    addCaptures(w, 1);
    notebook.context().insert(w);
  }
  ASSERT_TRUE(notebook.context().save());
  notebook.reopen();
  // Set up after the reopening and right before the queue is read, so the statements of building
  // and saving the notebook stay out of it.
  test::QueryPlans plans(notebook.container().database().handle(), notebook.container().path());
  EXPECT_EQ(ReviewScheduler::queue(notebook.context(), berlin(3, 20), 10, calendar).size(), 10u);
  // Guards the checks below, which would pass without proving anything if no statements had been
  // recorded.
  EXPECT_GE(plans.statements().size(), 4u);
  const QStringList scans = plans.scansOf({QStringLiteral("Word"), QStringLiteral("Capture")});
  EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
  // Nor does it sort a group to take its first rows.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(notebook.container().path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  for (const std::string& sql : plans.statements()) {
    // Searching backwards from position 0 can match only at the start, so this tests for a leading
    // SELECT. Statements without ORDER BY have no sort to look for.
    if (sql.rfind("SELECT", 0) != 0 || sql.find("ORDER BY") == std::string::npos) continue;
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr), SQLITE_OK) << sql;
    while (sqlite3_step(plan) == SQLITE_ROW) {
      // Column 3 of EXPLAIN QUERY PLAN holds the readable step. SQLite writes TEMP B-TREE there
      // when it must sort rows itself because no index supplies the order. The text is copied, as
      // the pointer is valid only until the next step.
      const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
      EXPECT_EQ(detail.find("TEMP B-TREE"), std::string::npos) << detail << " in " << sql;
    }
    // Each statement is finalized before the connection closes; sqlite3_close() refuses while one
    // is still open.
    sqlite3_finalize(plan);
  }
  sqlite3_close(db);
}

}  // namespace
}  // namespace dravin
