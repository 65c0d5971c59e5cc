/*
 * Holds the FSRS-6 scheduler to reference data, the golden vectors, and to edge cases written by
 * hand. The golden tests turn JSON into cards, times and ratings, call grade, retrievability or
 * fuzzRange and compare: computed fractions within kGoldenTolerance, dates and counts exactly.
 * Whole cards can be compared only with fuzz off, so those tests use engine(false); with fuzz on,
 * the interval is held to a range instead. The long loops stop at the first broken step, because
 * later ones would mostly repeat the same failure.
 */
#include "platform/srs/Fsrs6.h"

#include <cmath>
#include <limits>
#include <set>

#include "GoldenVectors.h"

namespace dravin {
namespace {

using test::golden;
using test::goldenCard;
using test::goldenRating;
using test::goldenTime;
using test::kGoldenTolerance;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Dereferencing the result relies on create accepting the default parameters, with fuzz on or off.
Fsrs6 engine(bool fuzz) {
  SchedulerParameters parameters;
  parameters.enableFuzz = fuzz;
  return *Fsrs6::create(parameters);
}

// The text must carry a zone, here Z for UTC. Without one Qt reads local time, and the day counts
// would depend on the machine running the test.
EpochMs at(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch(); }

// Every field the reference fixes, compared in one place.
void expectCardMatches(const ReviewCard& actual, const QJsonObject& expected, const std::string& where) {
  const ReviewCard want = goldenCard(expected);
  // Adds the sequence name and review number to any failure among the checks below.
  SCOPED_TRACE(where);
  EXPECT_EQ(actual.due, want.due);
  EXPECT_NEAR(actual.stability, want.stability, kGoldenTolerance);
  EXPECT_NEAR(actual.difficulty, want.difficulty, kGoldenTolerance);
  EXPECT_EQ(actual.elapsedDays, want.elapsedDays);
  EXPECT_EQ(actual.scheduledDays, want.scheduledDays);
  EXPECT_EQ(actual.learningStep, want.learningStep);
  EXPECT_EQ(actual.reps, want.reps);
  EXPECT_EQ(actual.lapses, want.lapses);
  EXPECT_EQ(actual.state, want.state);
  EXPECT_EQ(actual.lastReview, want.lastReview);
}

TEST(Fsrs6, TheDefaultParametersAreThePublishedOnes) {
  const QJsonObject reference = test::goldenVectors().value(QStringLiteral("parameters")).toObject();
  const Fsrs6 fsrs = engine(false);
  // Parameters are constants and not computed results, so they are compared without the tolerance.
  EXPECT_EQ(fsrs.parameters().requestRetention, reference.value(QStringLiteral("request_retention")).toDouble());
  EXPECT_EQ(fsrs.parameters().maximumInterval, reference.value(QStringLiteral("maximum_interval")).toInt());
  const QJsonArray w = reference.value(QStringLiteral("w")).toArray();
  // Asserted before the loop, which indexes w up to 20.
  ASSERT_EQ(w.size(), 21);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(fsrs.parameters().weights[i], w.at(i).toDouble()) << "w" << i;
}

TEST(Fsrs6, ReproducesTheReferenceSequences) {
  const Fsrs6 fsrs = engine(false);
  const QJsonArray sequences = golden("sequences");
  // A floor on the count keeps the test from passing on an empty or cut-down set of vectors.
  ASSERT_GT(sequences.size(), 200);
  for (const auto& item : sequences) {
    const QJsonObject sequence = item.toObject();
    const std::string name = sequence.value(QStringLiteral("name")).toString().toStdString();
    const QJsonArray reviews = sequence.value(QStringLiteral("reviews")).toArray();
    const QJsonArray cards = sequence.value(QStringLiteral("cards")).toArray();
    // A sequence without a start card begins with a new card made at the time of its first review.
    ReviewCard card = sequence.contains(QStringLiteral("start"))
                          ? goldenCard(sequence.value(QStringLiteral("start")).toObject())
                          : newCard(goldenTime(reviews.at(0).toObject().value(QStringLiteral("at"))));
    for (qsizetype i = 0; i < reviews.size(); ++i) {
      const QJsonObject review = reviews.at(i).toObject();
      const GradeResult graded =
          fsrs.grade(card, goldenTime(review.value(QStringLiteral("at"))), goldenRating(review.value(QStringLiteral("rating"))));
      const std::string where = name + ", review " + std::to_string(i + 1);
      ASSERT_TRUE(graded) << where << ": " << describe(*graded.error);
      const QJsonObject expected = cards.at(i).toObject();
      expectCardMatches(graded.card, expected, where);
      // The next review starts from our own card and not from the reference's, so small deviations
      // can add up over a sequence and show.
      card = graded.card;
      // retrievability_next is taken at the time of the following review, so the last review has
      // nothing to compare.
      if (i + 1 < reviews.size()) {
        const EpochMs next = goldenTime(reviews.at(i + 1).toObject().value(QStringLiteral("at")));
        EXPECT_NEAR(fsrs.retrievability(card, next), expected.value(QStringLiteral("retrievability_next")).toDouble(),
                    kGoldenTolerance)
            << where;
      }
      if (::testing::Test::HasFailure()) return;  // one broken step is enough to read
    }
  }
}

TEST(Fsrs6, RefusesWhatTheReferenceRefuses) {
  const Fsrs6 fsrs = engine(false);
  const QJsonArray refusals = golden("refusals");
  ASSERT_FALSE(refusals.isEmpty());
  for (const auto& item : refusals) {
    const QJsonObject refusal = item.toObject();
    const ReviewCard card = goldenCard(refusal.value(QStringLiteral("start")).toObject());
    const GradeResult graded =
        fsrs.grade(card, goldenTime(refusal.value(QStringLiteral("at"))), goldenRating(refusal.value(QStringLiteral("rating"))));
    const QString reason = refusal.value(QStringLiteral("error")).toString();
    SCOPED_TRACE(refusal.value(QStringLiteral("name")).toString().toStdString());
    ASSERT_FALSE(graded);
    // The reference gives its reasons as text. One that begins with "Invalid delta_t" is expected
    // as ReviewBeforeLastOne, any other as InvalidCard.
    EXPECT_EQ(*graded.error, reason.startsWith(QStringLiteral("Invalid delta_t")) ? GradeError::ReviewBeforeLastOne
                                                                                 : GradeError::InvalidCard);
    EXPECT_EQ(graded.card, card);  // nothing half-graded comes back
  }
}

TEST(Fsrs6, RefusesCardsAndRatingsThatCannotBeGraded) {
  const Fsrs6 fsrs = engine(true);
  const EpochMs now = at("2026-03-01T09:00:00.000Z");
  // Base card for the table: the cases replace its stability and difficulty but keep the Review
  // state and the last review nine days before now.
  ReviewCard review;
  review.state = CardState::Review;
  review.stability = 5;
  review.difficulty = 5;
  review.lastReview = at("2026-02-20T09:00:00.000Z");
  struct Case {
    const char* name;
    double stability;
    double difficulty;
    Rating rating;
    EpochMs when;
    GradeError error;
  };
  // The casts make ratings just outside the valid ones. The early review is refused by calendar
  // day and not by length of time: 23:00 on 19 February is only ten hours before the last review
  // at 09:00 on the 20th, but it falls on the day before.
  const Case cases[] = {
      {"NaN stability", kNaN, 5, Rating::Good, now, GradeError::InvalidCard},
      {"NaN difficulty", 5, kNaN, Rating::Good, now, GradeError::InvalidCard},
      {"infinite stability", kInf, 5, Rating::Again, now, GradeError::InvalidCard},
      {"negative stability", -1, 5, Rating::Easy, now, GradeError::InvalidCard},
      {"zero stability with a difficulty", 0, 5, Rating::Hard, now, GradeError::InvalidCard},
      {"difficulty below one", 5, 0.2, Rating::Good, now, GradeError::InvalidCard},
      {"rating zero", 5, 5, static_cast<Rating>(0), now, GradeError::InvalidRating},
      {"rating five", 5, 5, static_cast<Rating>(5), now, GradeError::InvalidRating},
      {"a day before the last review", 5, 5, Rating::Good, at("2026-02-19T23:00:00.000Z"), GradeError::ReviewBeforeLastOne},
      {"a time beyond any calendar", 5, 5, Rating::Good, std::numeric_limits<EpochMs>::max(), GradeError::InvalidTime},
  };
  // Tested apart from the table, whose cases vary the time of the review but not lastReview. A
  // last review at the very start of the range must give InvalidTime, not a wrapped day count.
  ReviewCard ancient = review;
  ancient.lastReview = std::numeric_limits<EpochMs>::min();
  EXPECT_EQ(fsrs.grade(ancient, now, Rating::Good).error, GradeError::InvalidTime);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReviewCard card = review;
    card.stability = c.stability;
    card.difficulty = c.difficulty;
    const GradeResult graded = fsrs.grade(card, c.when, c.rating);
    ASSERT_FALSE(graded);
    EXPECT_EQ(*graded.error, c.error);
    EXPECT_FALSE(describe(*graded.error).empty());
  }
}

TEST(Fsrs6, AReviewEarlierTheSameDayIsGradedAsElapsedZero) {
  const Fsrs6 fsrs = engine(false);
  ReviewCard card;
  card.state = CardState::Review;
  card.stability = 5;
  card.difficulty = 5;
  card.lastReview = at("2026-03-01T20:00:00.000Z");
  // Twelve hours before the last review but on the same UTC date, so the review is accepted with a
  // day count of 0 rather than refused as ReviewBeforeLastOne.
  const GradeResult graded = fsrs.grade(card, at("2026-03-01T08:00:00.000Z"), Rating::Good);
  ASSERT_TRUE(graded);
  EXPECT_EQ(graded.card.elapsedDays, 0);
}

TEST(Fsrs6, MatchesTheReferenceFuzzRangeForEveryLength) {
  const QJsonArray ranges = golden("fuzz_ranges");
  ASSERT_GT(ranges.size(), 1000);
  for (const auto& item : ranges) {
    const QJsonObject r = item.toObject();
    const double interval = r.value(QStringLiteral("interval")).toDouble();
    const double elapsed = r.value(QStringLiteral("elapsed_days")).toDouble();
    const int maximum = r.value(QStringLiteral("maximum_interval")).toInt();
    const Fsrs6::FuzzRange expected{r.value(QStringLiteral("min")).toInt(), r.value(QStringLiteral("max")).toInt()};
    // ASSERT stops at the first mismatch, since one wrong rule could fail a great many of these
    // rows.
    ASSERT_EQ(Fsrs6::fuzzRange(interval, elapsed, maximum), expected)
        << "interval " << interval << ", elapsed " << elapsed << ", maximum " << maximum;
  }
}

TEST(Fsrs6, FuzzedIntervalsStayInsideTheReferenceRange) {
  const Fsrs6 fsrs = engine(true);
  const QJsonArray steps = golden("fuzzed_steps");
  ASSERT_GT(steps.size(), 300);
  // Filled when our interval differs from the one on the reference card, and checked after the
  // loop.
  std::set<std::pair<double, double>> seenOffsets;  // (reference interval, ours) pairs that differ
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const QJsonObject step = steps.at(i).toObject();
    const ReviewCard start = goldenCard(step.value(QStringLiteral("start")).toObject());
    const EpochMs when = goldenTime(step.value(QStringLiteral("at")));
    const GradeResult graded = fsrs.grade(start, when, goldenRating(step.value(QStringLiteral("rating"))));
    ASSERT_TRUE(graded) << "step " << i;
    const ReviewCard want = goldenCard(step.value(QStringLiteral("card")).toObject());
    const QJsonArray range = step.value(QStringLiteral("interval_range")).toArray();
    SCOPED_TRACE("fuzzed step " + std::to_string(i));
    EXPECT_NEAR(graded.card.stability, want.stability, kGoldenTolerance);
    EXPECT_NEAR(graded.card.difficulty, want.difficulty, kGoldenTolerance);
    EXPECT_EQ(graded.card.state, want.state);
    EXPECT_EQ(graded.card.reps, want.reps);
    EXPECT_EQ(graded.card.lapses, want.lapses);
    // Our offset need not equal the reference's, so the interval just has to lie within the
    // reference's range, both ends included. Stability, difficulty, state and counters are not
    // touched by fuzz and must match as usual.
    EXPECT_GE(graded.card.scheduledDays, range.at(0).toDouble());
    EXPECT_LE(graded.card.scheduledDays, range.at(1).toDouble());
    // The due date must follow from the interval actually chosen: 10 scheduled days mean exactly
    // 10 * kMsPerDay after the review.
    EXPECT_EQ(graded.card.due, when + EpochMs(graded.card.scheduledDays) * kMsPerDay);
    if (graded.card.scheduledDays != want.scheduledDays) seenOffsets.insert({want.scheduledDays, graded.card.scheduledDays});
    if (::testing::Test::HasFailure()) return;
  }
  // If every interval equalled the reference card's, the range checks above would still pass, so
  // at least one must differ.
  EXPECT_FALSE(seenOffsets.empty()) << "fuzz never moved an interval";
}

TEST(Fsrs6, FuzzIsTheSameForTheSameReviewAndSpreadsAcrossReviews) {
  const Fsrs6 fsrs = engine(true);
  ReviewCard card;
  card.state = CardState::Review;
  card.stability = 40;
  card.difficulty = 5;
  card.reps = 5;
  card.lastReview = at("2026-01-01T09:00:00.000Z");
  // Forty days after the last review, 30 to the end of January and 10 in February. The same 40 is
  // passed to fuzzRange below as the elapsed days.
  const EpochMs when = at("2026-02-10T09:00:00.000Z");
  const auto first = fsrs.grade(card, when, Rating::Good);
  // Equal input must give an equal card, which rules out a random source that moves on between
  // calls.
  EXPECT_EQ(fsrs.grade(card, when, Rating::Good).card, first.card);
  std::set<double> intervals;
  // The 200 reviews run from 09:00 to 12:19 UTC on one date, so the elapsed days stay at 40 and
  // the different intervals come from fuzz alone.
  for (int minute = 0; minute < 200; ++minute) {
    intervals.insert(fsrs.grade(card, when + minute * 60'000, Rating::Good).card.scheduledDays);
  }
  // The range is built around the interval that an engine without fuzz gives for the same review,
  // with 36500 days as the maximum.
  const Fsrs6::FuzzRange range = Fsrs6::fuzzRange(engine(false).grade(card, when, Rating::Good).card.scheduledDays, 40, 36500);
  EXPECT_GE(intervals.size(), 5u);
  // The set is sorted, so its first and last elements are the shortest and longest intervals, and
  // checking these two covers them all.
  EXPECT_GE(*intervals.begin(), range.min);
  EXPECT_LE(*intervals.rbegin(), range.max);
}

TEST(Fsrs6, RetrievabilityMatchesTheReference) {
  const Fsrs6 fsrs = engine(false);
  const QJsonArray cases = golden("retrievability");
  ASSERT_FALSE(cases.isEmpty());
  for (const auto& item : cases) {
    const QJsonObject c = item.toObject();
    const ReviewCard card = goldenCard(c.value(QStringLiteral("card")).toObject());
    EXPECT_NEAR(fsrs.retrievability(card, goldenTime(c.value(QStringLiteral("at")))),
                c.value(QStringLiteral("value")).toDouble(), kGoldenTolerance)
        << c.value(QStringLiteral("at")).toString().toStdString();
  }
}

TEST(Fsrs6, RetrievabilityIsAlwaysAProbability) {
  const Fsrs6 fsrs = engine(true);
  const EpochMs now = at("2026-03-01T09:00:00.000Z");
  struct Case {
    const char* name;
    CardState state;
    double stability;
    std::optional<EpochMs> lastReview;
    double expected;
  };
  // Cards without a usable memory state give 0: a new card, no last review, or a stability that is
  // zero, negative or not finite. With stability 0 and a review just now, elapsed time over
  // stability would be 0/0, hence NaN. A last review in the future counts as no time passed and
  // gives 1. In the last case a plain subtraction of the smallest EpochMs from now would overflow.
  const Case cases[] = {
      {"a new card", CardState::New, 3, now - 5 * kMsPerDay, 0},
      {"no last review", CardState::Review, 3, std::nullopt, 0},
      {"zero stability", CardState::Review, 0, now - kMsPerDay, 0},
      {"zero stability, reviewed just now", CardState::Review, 0, now, 0},
      {"NaN stability", CardState::Relearning, kNaN, now - kMsPerDay, 0},
      {"negative stability", CardState::Review, -4, now - kMsPerDay, 0},
      {"infinite stability", CardState::Review, kInf, now - kMsPerDay, 0},
      {"a last review in the future", CardState::Learning, 3, now + 9 * kMsPerDay, 1},
      {"a last review at the far end of time", CardState::Review, 3, std::numeric_limits<EpochMs>::min(), 0},
  };
  for (const auto& c : cases) {
    ReviewCard card;
    card.state = c.state;
    card.stability = c.stability;
    card.difficulty = 5;
    card.lastReview = c.lastReview;
    const double r = fsrs.retrievability(card, now);
    EXPECT_FALSE(std::isnan(r)) << c.name;
    // Exact comparison holds because the expected values are exactly 0 or 1.
    EXPECT_EQ(r, c.expected) << c.name;
  }
}

TEST(Fsrs6, CreationRefusesParametersOutsideTheModel) {
  struct Case {
    const char* name;
    double retention;
    int maximum;
    double weight0;
    bool accepted;
  };
  // Retention may be 1 but not 0. Each refused row changes a single value from the first row, so
  // the refusal can be traced to that value.
  const Case cases[] = {
      {"the defaults", 0.9, 36500, 0.212, true},
      {"retention of one", 1.0, 36500, 0.212, true},
      {"retention of zero", 0.0, 36500, 0.212, false},
      {"retention above one", 1.2, 36500, 0.212, false},
      {"NaN retention", kNaN, 36500, 0.212, false},
      {"a maximum of zero days", 0.9, 0, 0.212, false},
      {"a weight that is not finite", 0.9, 36500, kInf, false},
  };
  for (const auto& c : cases) {
    SchedulerParameters p;
    p.requestRetention = c.retention;
    p.maximumInterval = c.maximum;
    p.weights[0] = c.weight0;
    EXPECT_EQ(Fsrs6::create(p).has_value(), c.accepted) << c.name;
  }
  // Finite weights outside their range are clamped rather than refused, so create succeeds with 50
  // turned into 10 and -1 into 0. An infinite weight, as in the table above, makes it fail.
  SchedulerParameters wide;
  wide.weights[4] = 50;  // initial difficulty weight: at most 10
  wide.weights[9] = -1;  // at least 0
  const auto clamped = Fsrs6::create(wide);
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->parameters().weights[4], 10);
  EXPECT_EQ(clamped->parameters().weights[9], 0);
}

TEST(Fsrs6, StatesAndRatingsReadFromTheirStoredForms) {
  // Numbers outside 0 to 3 read as New instead of failing, on both sides of the range: -1 as well
  // as 4 and 7.
  const std::pair<int, CardState> states[] = {
      {-1, CardState::New},    {0, CardState::New},        {1, CardState::Learning}, {2, CardState::Review},
      {3, CardState::Relearning}, {4, CardState::New},     {7, CardState::New},
  };
  for (const auto& [stored, state] : states) EXPECT_EQ(cardStateFromRaw(stored), state) << stored;
  // Names match by exact case, so "Good" gives no rating. Unknown and empty text give nullopt and
  // not a default rating.
  const std::pair<const char*, std::optional<Rating>> ratings[] = {
      {"again", Rating::Again}, {"hard", Rating::Hard}, {"good", Rating::Good},
      {"easy", Rating::Easy},   {"Good", std::nullopt}, {"", std::nullopt}, {"manual", std::nullopt},
  };
  for (const auto& [text, rating] : ratings) {
    EXPECT_EQ(ratingFromName(text), rating) << text;
    if (rating) {
      // name must undo ratingFromName, so that a rating written out can be read back.
      EXPECT_EQ(name(*rating), text);
    }
  }
}

}  // namespace
}  // namespace dravin
