#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dravin {

// A moment as milliseconds since 1970-01-01T00:00:00Z. The scheduler counts
// whole days in UTC, so plain integers keep grading exact and allocation-free.
using EpochMs = std::int64_t;

inline constexpr EpochMs kMsPerDay = 86'400'000;

enum class CardState { New = 0, Learning = 1, Review = 2, Relearning = 3 };

// Stored numbers outside 0 to 3 read as a new card.
constexpr CardState cardStateFromRaw(int raw) {
  return raw >= 0 && raw <= 3 ? static_cast<CardState>(raw) : CardState::New;
}
constexpr int raw(CardState state) { return static_cast<int>(state); }

enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

constexpr bool isValid(Rating rating) {
  return static_cast<int>(rating) >= 1 && static_cast<int>(rating) <= 4;
}
// "again", "hard", "good", "easy"; none for any other text.
std::optional<Rating> ratingFromName(std::string_view name);
std::string_view name(Rating rating);

// The memory state of one item, as the scheduler reads and writes it.
struct ReviewCard {
  EpochMs due = 0;
  double stability = 0;      // days until recall falls to 90%
  double difficulty = 0;     // 1 (easiest) to 10
  double elapsedDays = 0;    // whole days since the review before the last one
  double scheduledDays = 0;  // the interval the last review set
  int learningStep = 0;
  int reps = 0;
  int lapses = 0;
  CardState state = CardState::New;
  std::optional<EpochMs> lastReview;

  bool operator==(const ReviewCard&) const = default;
};

// A new card, due at `now`.
constexpr ReviewCard newCard(EpochMs now) {
  ReviewCard card;
  card.due = now;
  return card;
}

enum class GradeError {
  InvalidRating,         // not one of the four ratings
  InvalidCard,           // a memory state the model cannot continue from (NaN, negative, below its floor)
  InvalidTime,           // a review or last-review time beyond any calendar
  ReviewBeforeLastOne,   // the review falls on a day before the card's last review
};

std::string_view describe(GradeError error);

// The card after a grading, or why there is none.
struct GradeResult {
  ReviewCard card;
  std::optional<GradeError> error;

  explicit operator bool() const { return !error; }
};

inline constexpr std::array<double, 21> kFsrs6DefaultWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
};

struct SchedulerParameters {
  double requestRetention = 0.9;
  int maximumInterval = 36500;  // days
  std::array<double, 21> weights = kFsrs6DefaultWeights;
  bool enableFuzz = true;
};

// A spaced-repetition scheduler: grades a card and tells how likely it is
// to be recalled. Every rating schedules whole days, at least one.
class SpacedRepetition {
 public:
  virtual ~SpacedRepetition() = default;

  // The card after a review at `at` with `rating`.
  virtual GradeResult grade(const ReviewCard& card, EpochMs at, Rating rating) const = 0;
  // The probability of recall at `at`, in [0, 1]; 0 for a card whose memory
  // cannot be read (no last review, no stability), so it counts as forgotten.
  virtual double retrievability(const ReviewCard& card, EpochMs at) const = 0;
};

}  // namespace dravin
