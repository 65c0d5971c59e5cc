/*
 * Tests the rules that decide when something is practised again: grading words, moving review
 * tracks along their steps, marking a day as done, choosing passages from a reading, and pausing a
 * family. Times are always passed in, so the tests set both sides of each limit exactly. Tracks
 * and words live in the store and are shared by reference, so a change made through the rules
 * shows up in the record a test already holds.
 */
#include "core/review/ReviewRules.h"

#include <gtest/gtest.h>

#include "core/notebook/NotebookStore.h"
#include "core/notebook/StoredReflection.h"
#include "core/review/PracticeFixtures.h"
#include "core/review/ReviewPassage.h"
#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "support/Services.h"
#include "platform/store/Container.h"
#include "platform/srs/SpacedRepetition.h"
#include "platform/store/Sqlite.h"

namespace dravin {
namespace {

using test::at;

// The rules keep references to the store's context and the defaults, so both are declared before
// them. The Berlin calendar decides where a day ends.
class ReviewRulesTest : public ::testing::Test {
 protected:
  test::NotebookStore store;
  test::Services services;
  Defaults& defaults = services.defaults;
  ReviewRules rules{store.context(), defaults, services.streak, services.analytics, Calendar(test::berlinZone())};

  store::Ref<ReviewTrack> stored(const QString& key) {
    return store.context().first(store::Fetch<ReviewTrack>{}.where(&ReviewTrack::key, store::Op::Equal, key));
  }
};

TEST_F(ReviewRulesTest, RecallAnswersRateByCorrectnessAndTime) {
  // A new card's first stability is the rating's weight: again, hard, good.
  const struct {
    bool correct;
    double seconds;
    Rating rating;
  } cases[] = {{true, 10.0, Rating::Good}, {true, 10.1, Rating::Hard}, {false, 2, Rating::Again}, {true, 1, Rating::Good}};
  for (const auto& c : cases) {
    // Each case needs a fresh word: only the first grade sets the stability straight from a
    // weight. Ten seconds still count as Good, 10.1 as Hard, and a wrong answer is Again however
    // fast it came.
    auto word = test::savedWord(QStringLiteral("w"), QStringLiteral("m"), at(5, 1));
    store.context().insert(word);
    word.edit([&](Word& w) { rules.grade(w, c.correct, c.seconds, at(5, 20, 9)); });
    EXPECT_EQ(word->review.reps, 1);
    EXPECT_EQ(word->review.lastGradedAt, at(5, 20, 9));
    // Ratings count from one and weights from zero, hence the minus one: Good is 3 and uses index
    // 2.
    EXPECT_DOUBLE_EQ(word->review.stability, kFsrs6DefaultWeights[size_t(c.rating) - 1]) << c.seconds;
  }
}

TEST_F(ReviewRulesTest, ADeletedWordIsNotGraded) {
  auto word = test::savedWord(QStringLiteral("gone"), QStringLiteral("m"), at(5, 1));
  store.context().insert(word);
  store.context().save();
  // The test still holds the word after its removal, as a card on screen might. Grading it must
  // then leave it unchanged.
  store.context().remove(word);
  word.edit([&](Word& w) { rules.grade(w, true, 3, at(5, 20, 9)); });
  EXPECT_EQ(word->review.reps, 0);
}

TEST_F(ReviewRulesTest, TracksMoveAlongTheLadder) {
  const QString key = QStringLiteral("idea:x");
  auto first = rules.track(key, at(5, 20, 9));
  EXPECT_EQ(first->dueAt, at(5, 20, 9));  // a new track is due at once
  EXPECT_EQ(rules.track(key, at(5, 20, 10)), first);  // the unsaved one is found again

  first.edit()->step = 4;
  // A miss sends the track back to step 0, due again in one day.
  rules.move(key, Reflection::Grasp::Missed, at(5, 20, 9));
  EXPECT_EQ(first->step, 0);
  EXPECT_EQ(first->dueAt, at(5, 21, 9));

  first.edit()->step = 4;
  // A partial answer keeps the step. At step 4 the wait is 60 days: 20 May to 19 July.
  rules.moveOpen(key, Reflection::Grasp::Partial, at(5, 20, 9));
  EXPECT_EQ(first->step, 4);
  EXPECT_EQ(first->dueAt, at(7, 19, 9));

  first.edit()->step = 2;
  rules.move(key, Reflection::Grasp::Partial, at(5, 22, 9));
  EXPECT_EQ(first->step, 2);
  EXPECT_EQ(first->lastAt, at(5, 22, 9));

  const auto last = first->lastAt;
  // Postponing moves only the due time, to the next midnight. Step and last answer stay, because
  // nothing was practised.
  rules.postpone(key, at(5, 23, 9));
  EXPECT_EQ(first->dueAt, at(5, 24, 0));
  EXPECT_EQ(first->step, 2);
  EXPECT_EQ(first->lastAt, last);
}

TEST_F(ReviewRulesTest, OneTrackPerKeyInTheFile) {
  rules.track(QStringLiteral("agree:x"), at(5, 20));
  ASSERT_TRUE(store.context().save());
  // Inserting directly goes around rules.track, which would have returned the existing track. The
  // duplicate is accepted in memory and refused only on save.
  store.context().insert(test::track(QStringLiteral("agree:x"), at(5, 21)));
  EXPECT_FALSE(store.context().save());  // the file refuses a second track of a key
}

TEST_F(ReviewRulesTest, DuplicateTracksOfOlderFilesKeepTheMostAdvanced) {
  auto& db = store.container().database();
  // An older file: no unique key yet, and two tracks of one key.
  ASSERT_TRUE(db.exec("DROP INDEX \"ReviewTrack_key_unique\""));
  ASSERT_TRUE(db.exec("PRAGMA user_version = 0"));
  store.context().insert(test::track(QStringLiteral("idea:x"), at(5, 20), 1, at(5, 1)));
  store.context().insert(test::track(QStringLiteral("idea:x"), at(6, 20), 3, at(5, 2)));
  store.context().insert(test::track(QStringLiteral("idea:y"), at(6, 20), 2));
  ASSERT_TRUE(store.context().save());
  // Reopening brings the file up to date and removes the duplicate: of steps 1 and 3 for idea:x
  // the 3 stays. The track of idea:y has no rival and is kept as it is.
  store.reopen();
  const auto tracks = store.context().fetch(store::Fetch<ReviewTrack>{}.orderBy(&ReviewTrack::key));
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0]->step, 3);
  EXPECT_EQ(tracks[1]->key, QStringLiteral("idea:y"));
}

TEST_F(ReviewRulesTest, DoneTodayLastsUntilMidnight) {
  // The arguments are the number of answers, the start and the end. The day is stored as its
  // midnight, so 23:59:30 still belongs to it and 0:01 does not.
  rules.completed(3, at(5, 20, 23, 50), at(5, 20, 23, 59));
  EXPECT_EQ(services.streak.lastReviewDay(), at(5, 20, 0));
  EXPECT_TRUE(rules.reviewedToday(at(5, 20, 23, 59, 30)));
  EXPECT_FALSE(rules.reviewedToday(at(5, 21, 0, 1)));
  // A stored day that cannot be read counts as not done, so the learner is offered a review
  // instead of being shut out.
  defaults.setText(DefaultsKeys::lastCompletedDay.name, QStringLiteral("today"));
  EXPECT_FALSE(rules.reviewedToday(at(5, 20, 23, 59, 30)));
}

TEST_F(ReviewRulesTest, ReadTextAndPassage) {
  const QString longA = QStringLiteral("alpha ").repeated(20).trimmed();
  const QString longB = QStringLiteral("beta ").repeated(70).trimmed();
  const QString fourteen = QStringLiteral("word ").repeated(14).trimmed();
  auto r = test::reading(QStringLiteral("R"), {{longA, fourteen}, {longB}}, 0, at(5, 1));
  // Reading includes the section at the index, so index 0 gives the first section. An index past
  // the end, such as 3 here, gives the whole text.
  EXPECT_EQ(ReviewRules::readText(*r), longA + QStringLiteral("\n\n") + fourteen);
  r.edit()->sectionIndex = 3;
  EXPECT_EQ(ReviewRules::readText(*r), longA + QStringLiteral("\n\n") + fourteen + QStringLiteral("\n\n") + longB);

  // 20 words: the next long paragraph joins it; the last one stands alone.
  QSet<QString> seen;
  // The choice depends on the day: two days in a row give the two possible passages. The paragraph
  // of fourteen words is skipped, even between two long ones.
  for (int day = 1; day <= 2; ++day) {
    seen.insert(*ReviewPassage::pick(*r, store.context(), at(5, day), rules.calendar()));
  }
  EXPECT_EQ(seen, (QSet<QString>{longA + QStringLiteral("\n\n") + longB, longB}));

  // Japanese has no spaces between words, so counting words would find just one here; 24
  // characters are enough for a passage.
  auto ja = test::reading(QStringLiteral("J"), {{QString(24, QChar(0x3042))}}, 1, at(5, 1), QStringLiteral("ja"));
  EXPECT_TRUE(ReviewPassage::pick(*ja, store.context(), at(5, 1), rules.calendar()));
  auto short_ = test::reading(QStringLiteral("S"), {{fourteen}}, 1, at(5, 1));
  EXPECT_FALSE(ReviewPassage::pick(*short_, store.context(), at(5, 1), rules.calendar()));
}

TEST_F(ReviewRulesTest, PassagesPreferParagraphsWithCapturedSentences) {
  QStringList paragraphs;
  for (int i = 0; i < 4; ++i) paragraphs << QStringLiteral("paragraph %1 ").arg(i) + QStringLiteral("text ").repeated(70);
  auto r = test::reading(QStringLiteral("R"), {paragraphs}, 1, at(5, 1));
  store.context().insert(r);
  auto word = test::savedWord(QStringLiteral("w"), QStringLiteral("m"), at(5, 1));
  store.context().insert(word);
  // Only paragraphs 1 and 3 contain a captured sentence. The capture in capitals does not match
  // because case matters, and the last one is too short to count.
  test::captureOf(word, QStringLiteral("w"), at(5, 1), QStringLiteral("paragraph 1 text text text"), r->id);
  test::captureOf(word, QStringLiteral("w"), at(5, 1), QStringLiteral("paragraph 3 text text text"), r->id);
  test::captureOf(word, QStringLiteral("w"), at(5, 1), QStringLiteral("PARAGRAPH 2 TEXT TEXT TEXT"), r->id);
  test::captureOf(word, QStringLiteral("w"), at(5, 1), QStringLiteral("paragraph 0"), r->id);  // too short
  ASSERT_TRUE(store.context().save());
  QSet<QString> starts;
  // Six days give both preferred paragraphs a turn, while 0 and 2 must not appear. The first 11
  // characters are the word and its number.
  for (int day = 1; day <= 6; ++day) {
    starts.insert(ReviewPassage::pick(*r, store.context(), at(5, day), rules.calendar())->left(11));
  }
  EXPECT_EQ(starts, (QSet<QString>{"paragraph 1", "paragraph 3"}));
}

TEST_F(ReviewRulesTest, StopCopy) {
  const struct {
    int done;
    int planned;
    const char* title;
  } titles[] = {{0, 10, "Keep going?"}, {5, 10, "Over halfway!"}, {7, 10, "Almost there!"},
                {8, 10, "Almost there!"}, {1, 2, "Almost there!"}, {11, 10, "Almost there!"}};
  // The share alone does not decide: 1 of 2 is half, like 5 of 10, but with one item left it is
  // almost there. More answers than planned are accepted too.
  for (const auto& t : titles) EXPECT_EQ(ReviewStopCopy::title(t.done, t.planned), QString::fromLatin1(t.title));
  const Calendar& calendar = rules.calendar();
  EXPECT_EQ(ReviewStopCopy::line(9, 10, std::nullopt, at(5, 20), calendar),
            QStringLiteral("Just 1 more to go. Finish it to keep your streak going."));
  // The streak sentence is dropped if today is already done, since the streak is then secure.
  // Without a last day, or with yesterday's, it is shown.
  EXPECT_EQ(ReviewStopCopy::line(9, 10, at(5, 20, 0), at(5, 20), calendar), QStringLiteral("Just 1 more to go."));
  // The remainder does not go below zero: 10 - 12 shows as 0.
  EXPECT_EQ(ReviewStopCopy::line(12, 10, at(5, 19, 0), at(5, 20), calendar),
            QStringLiteral("Just 0 more to go. Finish it to keep your streak going."));
}

TEST_F(ReviewRulesTest, ApplyChecksAndPauses) {
  StoredReflection reflection;
  // Not yet asks again after a week, on 27 May; a yes clears the date so that no further check
  // comes.
  rules.applied(reflection, QStringLiteral("notYet"), at(5, 20, 9));
  EXPECT_EQ(reflection.applyCheckDue, at(5, 27, 9));
  EXPECT_EQ(reflection.appliedRaw, QStringLiteral("notYet"));
  rules.applied(reflection, QStringLiteral("yes"), at(5, 20, 9));
  EXPECT_FALSE(reflection.applyCheckDue);

  ReviewPause::pause(defaults, ReviewFamily::Listen, at(5, 20, 9));
  // This end lies more than a day ahead, further than a pause of 15 minutes can reach, so it is
  // ignored. A wrong clock therefore cannot block a family for long.
  defaults.set(ReviewPause::key(ReviewFamily::Recall), at(5, 21));
  EXPECT_EQ(ReviewPause::key(ReviewFamily::Speak).name, QStringLiteral("v2.review.pausedUntil.speak"));
  EXPECT_EQ(ReviewPause::active(defaults, at(5, 20, 9, 14, 59)), QSet<ReviewFamily>{ReviewFamily::Listen});
  // The end itself is no longer part of the pause: 9:14:59 is inside, 9:15 is not.
  EXPECT_TRUE(ReviewPause::active(defaults, at(5, 20, 9, 15)).isEmpty());
}

}  // namespace
}  // namespace dravin
