/*
 * Builds the fixed ladder of level steps once and answers questions about a step from it.
 * fromLabel() and rank() both search the ladder, so its order defines which step is higher.
 */
#include "core/learner/LevelStep.h"

#include <QCoreApplication>

namespace dravin {
namespace {

// A level with another above it gives three steps and the top level gives one: 3 * 3 + 1 = 10. The
// array size has to change along with the levels.
std::array<LevelStep, 10> makeAll() {
  std::array<LevelStep, 10> out{};
  size_t i = 0;
  for (CEFRLevel level : allCases<CEFRLevel>()) {
    if (above(level)) {
      for (int step = 1; step <= 3; ++step) out[i++] = LevelStep{level, step};
    } else {
      out[i++] = LevelStep{level, std::nullopt};
    }
  }
  return out;
}

const std::array<LevelStep, 10> kAll = makeAll();

}  // namespace

const std::array<LevelStep, 10>& LevelStep::all() { return kAll; }

std::optional<LevelStep> LevelStep::fromLabel(const QString& label) {
  for (const LevelStep& step : kAll) {
    // The match is exact, so "b1.2" and "B1.4" both name no step.
    if (step.label() == label) return step;
  }
  return std::nullopt;
}

QString LevelStep::label() const {
  const QString code = raw(level);
  return step ? code + QLatin1Char('.') + QString::number(*step) : code;
}

// B1.2 comes after the three A2 steps and B1.1, so its rank is 4.
int LevelStep::rank() const {
  for (size_t i = 0; i < kAll.size(); ++i) {
    if (kAll[i] == *this) return int(i);
  }
  return 0;
}

QString LevelStep::meaning() const {
  const QString code = raw(level);
  // The top level has none above it, so its own code stands in and the empty optional is not read.
  const QString next = above(level) ? raw(*above(level)) : code;
  // An absent step equals no number, so C1 passes all three tests and gets the last sentence.
  if (step == 1) {
    return QCoreApplication::translate("LevelStep", "You've reached %1, though some %1 texts and questions still trip "
                                                    "you up.")
        .arg(code);
  }
  if (step == 2) {
    return QCoreApplication::translate("LevelStep", "Most %1 texts and questions go smoothly now.").arg(code);
  }
  if (step == 3) {
    return QCoreApplication::translate("LevelStep",
                                       "%1 comes easily, and at least half of what you try at %2 goes smoothly too.")
        .arg(code, next);
  }
  return QCoreApplication::translate("LevelStep", "The highest level Dravin measures.");
}

}  // namespace dravin
