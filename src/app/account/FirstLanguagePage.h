#pragma once

#include "app/account/OnboardingPage.h"

class QComboBox;

namespace dravin {

class FirstLanguageModel;
class PillButton;

// The first choice of languages: a small progress indicator while the
// account is asked for the languages it holds, then "What are you
// learning?" with the two pickers and Continue (Return presses it).
class FirstLanguagePage : public OnboardingPage {
  Q_OBJECT

 public:
  FirstLanguagePage(FirstLanguageModel& model, QWidget* parent = nullptr);

  QWidget* progress() const { return progress_; }
  QWidget* choice() const { return choice_; }
  QComboBox* learningPicker() const { return learning_; }
  QComboBox* meaningPicker() const { return meaning_; }
  PillButton* continueButton() const { return continue_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void refresh();

  FirstLanguageModel& model_;
  QWidget* progress_;
  QWidget* choice_;
  QComboBox* learning_;
  QComboBox* meaning_;
  PillButton* continue_;
};

}  // namespace dravin
