#pragma once

#include <QString>

class QComboBox;

namespace dravin {

// The languages a learner can learn, in display order, each shown by its
// name and standing for its code; `code` chosen (the first when it is none).
void fillLearningPicker(QComboBox* picker, const QString& code);
// The ten meaning languages, shown by their own names; `code` chosen.
void fillMeaningPicker(QComboBox* picker, const QString& code);

}  // namespace dravin
