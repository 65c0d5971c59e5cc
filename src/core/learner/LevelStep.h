#pragma once

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

#include "core/notebook/CEFRLevel.h"

namespace dravin {

// One of the ten steps the profile and the level-up dialog show: steps 1 to 3
// inside A2, B1 and B2, and C1 on its own.
struct LevelStep {
  CEFRLevel level = CEFRLevel::B1;
  std::optional<int> step;  // 1 to 3; absent for C1

  // A2.1, A2.2, A2.3, B1.1, ..., B2.3, C1.
  static const std::array<LevelStep, 10>& all();
  // The step a label names ("B1.2", "C1"); none for any other text. Stored
  // level marks are such labels.
  static std::optional<LevelStep> fromLabel(const QString& label);

  // "B1.2"; "C1" without a step.
  QString label() const;
  // The position in all(), 0 to 9; 0 for a step that is not in it (B1.4, C1.1).
  int rank() const;
  // One sentence on what the step means for the learner, translated.
  QString meaning() const;

  // Equality looks at level and step; order goes by rank.
  bool operator==(const LevelStep&) const = default;
  friend bool operator<(const LevelStep& a, const LevelStep& b) { return a.rank() < b.rank(); }
  friend bool operator>(const LevelStep& a, const LevelStep& b) { return a.rank() > b.rank(); }
};

inline size_t qHash(const LevelStep& s, size_t seed = 0) {
  return qHashMulti(seed, static_cast<int>(s.level), s.step.value_or(-1));
}

}  // namespace dravin
