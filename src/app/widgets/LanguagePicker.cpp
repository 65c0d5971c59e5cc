/*
 * Refills a language combo box from the supported list and selects the entry whose data is the
 * given code, or the first entry when none matches.
 */
#include "app/widgets/LanguagePicker.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "core/language/CaptureLanguage.h"
#include "core/language/Language.h"

namespace dravin {
namespace {

void choose(QComboBox* picker, const QString& code) {
  const int index = picker->findData(code);
  picker->setCurrentIndex(index >= 0 ? index : 0);
}

}  // namespace

void fillLearningPicker(QComboBox* picker, const QString& code) {
  // clear, the first addItem and the final selection all change the current index; with signals
  // blocked, listeners do not take a refill for the user's choice.
  const QSignalBlocker quiet(picker);
  picker->clear();
  for (const CaptureLanguage& language : CaptureLanguage::supported()) picker->addItem(language.shortName(), language.code());
  choose(picker, code);
}

void fillMeaningPicker(QComboBox* picker, const QString& code) {
  const QSignalBlocker quiet(picker);
  picker->clear();
  for (const Language::Choice& choice : Language::choices()) picker->addItem(choice.name, choice.code);
  choose(picker, code);
}

}  // namespace dravin
