#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

#include "core/learner/LearnerModel.h"
#include "core/learner/LearnerSkill.h"
#include "core/learner/LevelStep.h"
#include "core/notebook/RawEnum.h"
#include "platform/defaults/Defaults.h"

namespace dravin {

class Analytics;

namespace store {
class Context;
}

// Notices the learner's level rises. The last step shown per language and
// skill (and overall) is kept as a level mark in the defaults,
// "v2.levelMark.<language>.<skill or overall>", holding the step's label; a
// check compares the steps measured now with the marks, reports what rose,
// and moves each mark up to the current step (a missing mark is set without
// a rise). Marks never move down, so a fall and a climb back are not shown
// twice.
class LevelUp {
 public:
  // Where the check runs: after practice or after a read section.
  enum class Trigger { Review, Reading };

  struct Rise {
    std::optional<LearnerSkill> skill;  // none for the overall level
    LevelStep from;                     // the step last shown
    LevelStep to;                       // the step now
    int observations = 0;  // the estimate's evidence; overall: summed over its skills
    int skills = 1;        // 1; overall: the skills that make it up
    QString language;

    // The skill's raw value, or "overall".
    QString id() const;
    bool operator==(const Rise&) const = default;
  };

  // A mark's key and the label it holds, by skill (none for overall).
  using Marks = QHash<QString, QString>;

  struct Comparison {
    std::vector<Rise> rises;  // in the order to show
    Marks marks;              // the marks to write: new or moved up
  };

  static DefaultsKey<std::optional<QString>> markKey(const QString& language, const std::optional<LearnerSkill>& skill);

  // The rises of `measured` over `marks` (read as labels; an unreadable one
  // counts as missing): the overall rise first, only when some skill rose
  // too; then the skills that crossed into another level; then the rises
  // within a level; each group in skill order.
  static Comparison compare(const LearnerModel::Measured& measured, const Marks& marks, const QString& language);

  LevelUp(store::Context& context, Defaults& defaults, Analytics& analytics);

  // Compares the current estimates of the language with its marks, writes
  // the marks that moved, sends "level_up_shown" for each rise and returns
  // the rises.
  std::vector<Rise> check(Trigger trigger, const QString& language, const QDateTime& now);

 private:
  store::Context& context_;
  Defaults& defaults_;
  Analytics& analytics_;
};

template <>
struct RawValues<LevelUp::Trigger> {
  using T = LevelUp::Trigger;
  static constexpr std::array<RawValue<T>, 2> table{{{T::Review, "review"}, {T::Reading, "reading"}}};
};

}  // namespace dravin
