#pragma once

#include <QString>

namespace dravin::LearnerName {

// The learner's name as a greeting opens with it in a language: the name
// followed by the mark of address of the code's first piece ("님," for
// Korean, "さん、" for Japanese, "，" for Chinese, "," otherwise). The name
// is taken as it is, neither trimmed nor tested.
QString greeting(const QString& name, const QString& language);

}  // namespace dravin::LearnerName
