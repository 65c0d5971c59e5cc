#pragma once

#include <QDateTime>
#include <QString>

#include <utility>
#include <vector>

#include "core/notebook/RawEnum.h"
#include "platform/store/Record.h"

namespace dravin {

class Word;

// How far the learner's saved words are in practice.
namespace LearnerStats {

// In the order the progress card lists them.
enum class Mastery {
  Mastered,  // in review, stable for 21 days or more
  Learning,  // none of the others
  Due,       // relearning, or its Due date has come
  New_,      // a new card, or never reviewed
};

// The number of words per class, in class order, classes without words left
// out. Only words of the language's key count; a word without a language
// counts as the given language.
std::vector<std::pair<Mastery, int>> mastery(const std::vector<store::Ref<Word>>& words, const QString& language,
                                             const QDateTime& now);

Mastery classOf(const Word& word, const QDateTime& now);

}  // namespace LearnerStats

template <>
struct RawValues<LearnerStats::Mastery> {
  using M = LearnerStats::Mastery;
  static constexpr std::array<RawValue<M>, 4> table{
      {{M::Mastered, "mastered"}, {M::Learning, "learning"}, {M::Due, "due"}, {M::New_, "new"}}};
};

}  // namespace dravin
