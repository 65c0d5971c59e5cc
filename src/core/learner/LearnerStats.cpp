/*
 * Puts each saved word into one of four practice classes by its review state and counts the words
 * of one language per class. The caller passes the time in, so one count judges all its words at
 * the same moment.
 */
#include "core/learner/LearnerStats.h"

#include <array>

#include "core/language/LearnerLanguage.h"
#include "core/notebook/Word.h"
#include "platform/srs/SpacedRepetition.h"

namespace dravin::LearnerStats {
namespace {

constexpr double kMasteredStability = 21;
// The scheduler's card states as the word stores them.
constexpr int kNew = raw(CardState::New);
constexpr int kReview = raw(CardState::Review);
constexpr int kRelearning = raw(CardState::Relearning);

}  // namespace

// The order of the tests matters: a review card with stability 30 whose due date has come is Due,
// not Mastered. A word without a due date can be Due only by relearning.
Mastery classOf(const Word& word, const QDateTime& now) {
  if (word.review.stateRaw == kNew || !word.review.lastReview) return Mastery::New_;
  if (word.review.stateRaw == kRelearning || (word.review.due && *word.review.due <= now)) return Mastery::Due;
  if (word.review.stateRaw == kReview && word.review.stability >= kMasteredStability) return Mastery::Mastered;
  return Mastery::Learning;
}

std::vector<std::pair<Mastery, int>> mastery(const std::vector<store::Ref<Word>>& words, const QString& language,
                                             const QDateTime& now) {
  const QString key = LearnerLanguage::key(language);
  // One slot per class, indexed by the enum value, so a new class needs a larger array.
  std::array<int, 4> counts{};
  for (const auto& word : words) {
    if (LearnerLanguage::key(word->language.value_or(language)) != key) continue;
    ++counts[static_cast<size_t>(classOf(*word, now))];
  }
  std::vector<std::pair<Mastery, int>> out;
  for (Mastery m : allCases<Mastery>()) {
    if (counts[static_cast<size_t>(m)] > 0) out.emplace_back(m, counts[static_cast<size_t>(m)]);
  }
  return out;
}

}  // namespace dravin::LearnerStats
