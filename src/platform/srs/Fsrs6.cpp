#include "platform/srs/Fsrs6.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>

namespace dravin {

namespace {

constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;

// The same bounds as the published model (long-term mode, one relearning step).
constexpr std::array<std::pair<double, double>, 21> kWeightBounds = {{
    {0.001, 100}, {0.001, 100}, {0.001, 100}, {0.001, 100}, {1, 10},  {0.001, 4},  {0.001, 4},
    {0.001, 0.75}, {0, 4.5},    {0, 0.8},     {0.001, 3.5}, {0.001, 5}, {0.001, 0.25}, {0.001, 0.9},
    {0, 4},       {0, 1},       {1, 6},       {0, 2},       {0, 2},   {0, 0.8},    {0.1, 0.8},
}};

// Fuzz widens with the interval: 15% of the part between 2.5 and 7 days,
// 10% of the part between 7 and 20, 5% beyond.
struct FuzzBand {
  double start;
  double end;
  double factor;
};
constexpr std::array<FuzzBand, 3> kFuzzBands = {{
    {2.5, 7, 0.15},
    {7, 20, 0.1},
    {20, std::numeric_limits<double>::infinity(), 0.05},
}};

struct RatingName {
  Rating rating;
  std::string_view name;
};
constexpr std::array<RatingName, 4> kRatingNames = {{
    {Rating::Again, "again"},
    {Rating::Hard, "hard"},
    {Rating::Good, "good"},
    {Rating::Easy, "easy"},
}};

// Fuzz ranges of intervals up to 4095 days are worked out once, when the
// scheduler is made; longer ones, rare, when they come.
constexpr int kFuzzTableLength = 4096;

// Times beyond ±100 million days from 1970 are no dates at all.
constexpr EpochMs kTimeLimit = 8'640'000'000'000'000;

// std::round and its kin are library calls on baseline x86-64, and grading
// rounds often. Adding and taking away 1.5 * 2^52 rounds to the nearest whole
// number, ties to even (the default rounding mode); doubles of 2^51 and beyond
// are whole already, and NaN stays NaN.
double nearestEven(double x) {
  if (!(std::fabs(x) < 0x1.0p51)) return x;
  return (x + 0x1.8p52) - 0x1.8p52;  // IEEE arithmetic: the compiler keeps both steps
}

// The nearest integer, halves rounded up: the rounding the model was fitted with.
double roundHalfUp(double x) {
  const double r = nearestEven(x);
  return r + static_cast<double>(x - r == 0.5);
}

double round8(double x) { return roundHalfUp(x * 1e8) / 1e8; }

double clamp(double value, double lo, double hi) { return std::min(std::max(value, lo), hi); }

EpochMs dayOf(EpochMs t) {
  const EpochMs q = t / kMsPerDay;
  return (t % kMsPerDay < 0) ? q - 1 : q;
}

// A factor in [0, 1) drawn from what identifies one review of one card: its
// time, its repetition and its memory state (the splitmix64 finaliser).
double fuzzFactor(EpochMs at, int reps, double difficulty, double stability) {
  std::uint64_t h = static_cast<std::uint64_t>(at) * 0x9e3779b97f4a7c15ULL;
  h ^= std::bit_cast<std::uint64_t>(difficulty * stability) + static_cast<std::uint32_t>(reps);
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
  h ^= h >> 31;
  return static_cast<double>(static_cast<std::int64_t>(h >> 11)) * 0x1.0p-53;
}

int incremented(int n) { return n < std::numeric_limits<int>::max() ? n + 1 : n; }

}  // namespace

std::optional<Rating> ratingFromName(std::string_view name) {
  for (const auto& entry : kRatingNames) {
    if (entry.name == name) return entry.rating;
  }
  return std::nullopt;
}

std::string_view name(Rating rating) {
  for (const auto& entry : kRatingNames) {
    if (entry.rating == rating) return entry.name;
  }
  return "invalid";
}

std::string_view describe(GradeError error) {
  switch (error) {
    case GradeError::InvalidRating:
      return "the rating is not again, hard, good or easy";
    case GradeError::InvalidCard:
      return "the card's stability or difficulty is not a memory state";
    case GradeError::InvalidTime:
      return "the review time is outside the calendar";
    case GradeError::ReviewBeforeLastOne:
      return "the review falls on a day before the card's last review";
  }
  return "unknown grading error";
}

std::optional<Fsrs6> Fsrs6::create(const SchedulerParameters& parameters) {
  if (!(parameters.requestRetention > 0 && parameters.requestRetention <= 1) || parameters.maximumInterval < 1) {
    return std::nullopt;
  }
  if (!std::all_of(parameters.weights.begin(), parameters.weights.end(), [](double w) { return std::isfinite(w); })) {
    return std::nullopt;
  }
  return Fsrs6(parameters);
}

Fsrs6::Fsrs6(const SchedulerParameters& parameters) : parameters_(parameters) {
  auto& w = parameters_.weights;
  for (size_t i = 0; i < w.size(); ++i) {
    w[i] = clamp(w[i], kWeightBounds[i].first, kWeightBounds[i].second);
  }
  decay_ = -w[20];
  factor_ = round8(std::exp(std::pow(decay_, -1) * std::log(0.9)) - 1);
  intervalModifier_ = round8((std::pow(parameters_.requestRetention, 1 / decay_) - 1) / factor_);
  expW8_ = std::exp(w[8]);
  easyInitDifficulty_ = initDifficulty(static_cast<int>(Rating::Easy));
  for (int r = 1; r <= 4; ++r) freshMemory_[r - 1] = {clamp(initDifficulty(r), 1, 10), initStability(r)};
  if (parameters_.enableFuzz) {
    fuzzTable_.resize(static_cast<size_t>(std::min(parameters_.maximumInterval, kFuzzTableLength - 1)) + 1);
    for (size_t i = 0; i < fuzzTable_.size(); ++i) {
      fuzzTable_[i] = fuzzRange(double(i), std::numeric_limits<double>::infinity(), parameters_.maximumInterval);
    }
  }
}

[[gnu::always_inline]] inline double Fsrs6::forgettingCurve(double elapsedDays, double stability) const {
  return round8(std::pow(1 + factor_ * elapsedDays / stability, decay_));
}

double Fsrs6::initStability(int rating) const { return std::max(parameters_.weights[rating - 1], 0.1); }

[[gnu::always_inline]] inline double Fsrs6::initDifficulty(int rating) const {
  const auto& w = parameters_.weights;
  return round8(w[4] - std::exp((rating - 1) * w[5]) + 1);
}

[[gnu::always_inline]] inline double Fsrs6::nextDifficulty(double difficulty, int rating) const {
  const auto& w = parameters_.weights;
  const double delta = -w[6] * (rating - 3);
  // Linear damping: a difficulty near 10 moves less.
  const double next = difficulty + round8(delta * (10 - difficulty) / 9);
  // Mean reversion toward the difficulty of a first easy answer.
  return clamp(round8(w[7] * easyInitDifficulty_ + (1 - w[7]) * next), 1, 10);
}

[[gnu::always_inline]] inline double Fsrs6::nextForgetStability(double difficulty, double stability, double recall) const {
  const auto& w = parameters_.weights;
  return round8(clamp(w[11] * std::pow(difficulty, -w[12]) * (std::pow(stability + 1, w[13]) - 1) *
                          std::exp((1 - recall) * w[14]),
                      kMinStability, kMaxStability));
}

[[gnu::always_inline]] inline int Fsrs6::nextInterval(double stability, double elapsedDays, double fuzz) const {
  const double rounded = roundHalfUp(stability * intervalModifier_);
  const int maximum = parameters_.maximumInterval;
  const int interval = rounded >= maximum ? maximum : rounded <= 1 ? 1 : static_cast<int>(rounded);
  if (!parameters_.enableFuzz || interval < 3) return interval;
  FuzzRange range;
  if (static_cast<size_t>(interval) < fuzzTable_.size()) {
    // The table holds each length's range before the elapsed days bound it.
    range = fuzzTable_[static_cast<size_t>(interval)];
    if (interval > elapsedDays) range.min = std::max(range.min, static_cast<int>(elapsedDays) + 1);
    range.min = std::min(range.min, range.max);
  } else {
    range = fuzzRange(interval, elapsedDays, maximum);
  }
  // A positive value: truncation is its floor.
  return static_cast<int>(fuzz * (range.max - range.min + 1) + range.min);
}

Fsrs6::FuzzRange Fsrs6::fuzzRange(double interval, double elapsedDays, int maximumInterval) {
  double delta = 1;
  for (const auto& band : kFuzzBands) {
    delta += band.factor * std::max(std::min(interval, band.end) - band.start, 0.0);
  }
  const double maximum = maximumInterval;
  interval = std::min(interval, maximum);
  double lo = std::max(2.0, roundHalfUp(interval - delta));
  const double hi = std::min(roundHalfUp(interval + delta), maximum);
  // Never shorter than the time that has already passed.
  if (interval > elapsedDays) lo = std::max(lo, elapsedDays + 1);
  lo = std::min(lo, hi);
  return {static_cast<int>(lo), static_cast<int>(hi)};
}

GradeResult Fsrs6::grade(const ReviewCard& card, EpochMs at, Rating rating) const {
  // Every path returns this one object, so it is built in the caller's place
  // rather than assembled on the stack and copied out.
  GradeResult result;
  const auto refuse = [&](GradeError error) {
    result.card = card;
    result.error = error;
  };
  if (!isValid(rating)) {
    refuse(GradeError::InvalidRating);
    return result;
  }
  const auto outside = [](EpochMs t) { return t <= -kTimeLimit || t >= kTimeLimit; };
  if (outside(at) || (card.lastReview && outside(*card.lastReview))) {
    refuse(GradeError::InvalidTime);
    return result;
  }
  const bool isNew = card.state == CardState::New;
  // Days are counted as UTC calendar days between the two reviews.
  const EpochMs elapsed = (!isNew && card.lastReview) ? dayOf(at) - dayOf(*card.lastReview) : 0;
  if (elapsed < 0) {
    refuse(GradeError::ReviewBeforeLastOne);
    return result;
  }
  const double d = card.difficulty;
  const double s = card.stability;
  const bool fresh = d == 0 && s == 0;  // never graded: the first rating sets the memory
  if (!std::isfinite(d) || !std::isfinite(s) || (!fresh && (d < 1 || s < kMinStability))) {
    refuse(GradeError::InvalidCard);
    return result;
  }

  const double t = static_cast<double>(elapsed);
  const int g = static_cast<int>(rating);
  const int reps = incremented(card.reps);
  // Drawn up front: it depends on the inputs alone, so it is ready by the time an interval needs it.
  const double fuzz = parameters_.enableFuzz ? fuzzFactor(at, reps, d, s) : 0;
  const auto intervalFor = [&](double stability) { return nextInterval(stability, isNew ? 0 : t, fuzz); };

  // The long-term mode keeps the four intervals in order: again's at most
  // hard's, and hard's, good's and easy's each at least a day longer than the
  // one below. So the interval of the rating given depends on those below it
  // (and on hard's), though its stability and difficulty do not.
  double stability = 0;
  double difficulty = 0;
  int days = 0;
  if (fresh) {
    std::array<int, 4> interval{};
    for (int r = 1; r <= std::max(g, 2); ++r) interval[r - 1] = intervalFor(freshMemory_[r - 1].stability);
    interval[0] = std::min(interval[0], interval[1]);
    interval[1] = std::max(interval[1], interval[0] + 1);
    for (int r = 3; r <= g; ++r) interval[r - 1] = std::max(interval[r - 1], interval[r - 2] + 1);
    stability = freshMemory_[g - 1].stability;
    difficulty = freshMemory_[g - 1].difficulty;
    days = interval[g - 1];
  } else {
    const auto& w = parameters_.weights;
    // With a difficulty of at most 11 and a stability within bounds a recall
    // never lowers stability, so again's stability (at most the current one)
    // never exceeds hard's, nor its interval hard's interval.
    const bool againWithinHard = d <= 11 && s <= kMaxStability;
    // The long computations that do not wait for one another come first, so
    // the processor can run them side by side.
    difficulty = nextDifficulty(d, g);
    const double stabilityDecay = (g > 1 || !againWithinHard) ? std::pow(s, -w[9]) : 0;
    const double recall = forgettingCurve(t, s);
    const auto againStability = [&] { return clamp(round8(s), kMinStability, nextForgetStability(d, s, recall)); };
    const auto recallStabilities = [&](std::array<double, 4>& out, int upTo) {
      // Growth after a successful recall, before the hard and easy factors.
      const double growth = expW8_ * (11 - d) * stabilityDecay * (std::exp((1 - recall) * w[10]) - 1);
      for (int r = 2; r <= upTo; ++r) {
        const double hardPenalty = r == 2 ? w[15] : 1;
        const double easyBonus = r == 4 ? w[16] : 1;
        out[r - 1] = round8(clamp(s * (1 + growth * hardPenalty * easyBonus), kMinStability, kMaxStability));
      }
    };
    std::array<double, 4> recalled{};
    if (g == 1) {
      stability = againStability();
      days = intervalFor(stability);
      if (!againWithinHard) {
        recallStabilities(recalled, 2);
        days = std::min(days, intervalFor(recalled[1]));
      }
    } else {
      recallStabilities(recalled, g);
      const int hard = intervalFor(recalled[1]);
      // Hard moves a day past again's interval when again's reaches it. An
      // interval for the current stability (again's can only be lower) that
      // falls short settles that without the stability after forgetting.
      const auto hardInterval = [&] {
        const bool reaches = intervalFor(std::max(round8(s), kMinStability)) < hard
                                 ? false
                                 : intervalFor(againStability()) >= hard;
        return reaches ? hard + 1 : hard;
      };
      // Hard's interval is hard or hard + 1, so a good interval of at least
      // hard + 2 needs no more of it.
      const auto goodInterval = [&](int good) { return good >= hard + 2 ? good : std::max(good, hardInterval() + 1); };
      switch (rating) {
        case Rating::Hard:
          days = hardInterval();
          break;
        case Rating::Good:
          days = goodInterval(intervalFor(recalled[2]));
          break;
        default: {
          const int good = intervalFor(recalled[2]);
          const int easy = intervalFor(recalled[3]);
          days = easy > std::max(good, hard + 2) ? easy : std::max(easy, goodInterval(good) + 1);
          break;
        }
      }
      stability = recalled[g - 1];
    }
  }

  ReviewCard& next = result.card;
  next.due = at + static_cast<EpochMs>(days) * kMsPerDay;
  next.stability = stability;
  next.difficulty = difficulty;
  next.elapsedDays = isNew ? 0 : t;
  next.scheduledDays = days;
  next.learningStep = 0;
  next.reps = reps;
  next.lapses = (!isNew && rating == Rating::Again) ? incremented(card.lapses) : card.lapses;
  next.state = CardState::Review;
  next.lastReview = at;
  return result;
}

double Fsrs6::retrievability(const ReviewCard& card, EpochMs at) const {
  if (card.state == CardState::New || !card.lastReview) return 0;
  const double s = round8(card.stability);
  if (!std::isfinite(s) || s <= 0) return 0;
  EpochMs since = 0;
  if (__builtin_sub_overflow(at, *card.lastReview, &since)) return 0;
  const double days = static_cast<double>(std::max<EpochMs>(dayOf(since), 0));
  const double r = forgettingCurve(days, s);
  return std::isfinite(r) ? clamp(r, 0, 1) : 0;
}

}  // namespace dravin
