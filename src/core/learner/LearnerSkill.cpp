/*
 * Gives a skill its translated display name, using the enum value as the index into a table of
 * source strings.
 */
#include "core/learner/LearnerSkill.h"

#include <QCoreApplication>

namespace dravin {
namespace {

// The order must follow the enum: Writing has the value 2 and so reads the third entry.
constexpr const char* kNames[] = {
    QT_TRANSLATE_NOOP("LearnerSkill", "Reading"),   QT_TRANSLATE_NOOP("LearnerSkill", "Vocabulary"),
    QT_TRANSLATE_NOOP("LearnerSkill", "Writing"),   QT_TRANSLATE_NOOP("LearnerSkill", "Listening"),
    QT_TRANSLATE_NOOP("LearnerSkill", "Speaking"),
};

}  // namespace

QString name(LearnerSkill skill) {
  return QCoreApplication::translate("LearnerSkill", kNames[static_cast<int>(skill)]);
}

}  // namespace dravin
