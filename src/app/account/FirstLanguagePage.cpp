/*
 * Shows either a spinner or the language choice, depending on the model's checked(). Showing the
 * page calls the model's shown(), and checkedChanged brings the answer back to refresh(), which
 * swaps the two. The pickers write each change into the model straight away, so Continue and
 * Return need no arguments and both end in the model's choose().
 */
#include "app/account/FirstLanguagePage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/account/FirstLanguageModel.h"
#include "app/widgets/LanguagePicker.h"
#include "app/widgets/Palette.h"
#include "app/widgets/RingSpinner.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"

namespace dravin {

FirstLanguagePage::FirstLanguagePage(FirstLanguageModel& model, QWidget* parent)
    : OnboardingPage(parent), model_(model) {
  setObjectName(QStringLiteral("firstLanguagePage"));
  // Lets the page itself take focus, so key presses can reach keyPressEvent() without a focused
  // child.
  setFocusPolicy(Qt::StrongFocus);
  progress_ = new RingSpinner(18, Palette::inkMuted(), this);
  progress_->setObjectName(QStringLiteral("progress"));

  // Everything but the spinner lives in this one widget, so refresh() can show or hide the whole
  // choice in one call.
  choice_ = new QWidget(this);
  auto* column = new QVBoxLayout(choice_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kSpacing);
  auto* title = new QLabel(QStringLiteral("What are you learning?"), choice_);
  title->setFont(Typography::display(36));
  title->setWordWrap(true);
  title->setAccessibleName(title->text());
  setTextColour(title, Palette::ink());
  column->addWidget(title);
  column->addWidget(paragraph(QStringLiteral("Dravin explains words in the language you read meanings in, and writes "
                                             "your readings and practice in the one you're learning."),
                              16, Palette::inkSoft(), choice_));

  auto* ground = new FilledBox(choice_);
  ground->setMaximumWidth(360);
  auto* grid = new QGridLayout(ground);
  grid->setContentsMargins(16, 16, 16, 16);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(14);
  learning_ = new QComboBox(ground);
  learning_->setObjectName(QStringLiteral("learning"));
  meaning_ = new QComboBox(ground);
  meaning_->setObjectName(QStringLiteral("meaning"));
  // The pickers are filled before their signals are connected below, so filling them does not
  // write back into the model.
  fillLearningPicker(learning_, model_.learning());
  fillMeaningPicker(meaning_, model_.meaning());
  const struct {
    const char* label;
    QComboBox* picker;
  } rows[] = {{"I'm learning", learning_}, {"Meanings in", meaning_}};
  for (int row = 0; row < 2; ++row) {
    QLabel* label = paragraph(QString::fromLatin1(rows[row].label), 14, Palette::ink(), ground);
    label->setWordWrap(false);
    // Ties the label to its picker, so assistive technology can relate the two.
    label->setBuddy(rows[row].picker);
    rows[row].picker->setFont(Typography::sans(14));
    rows[row].picker->setAccessibleName(label->text());
    grid->addWidget(label, row, 0);
    grid->addWidget(rows[row].picker, row, 1);
  }
  // The picker column takes the width the labels leave over.
  grid->setColumnStretch(1, 1);
  column->addWidget(ground);

  auto* buttonRow = new QHBoxLayout;
  continue_ = new PillButton(QStringLiteral("Continue"), PillButton::Kind::Primary, 40, choice_);
  continue_->setObjectName(QStringLiteral("continue"));
  buttonRow->addWidget(continue_);
  // The stretch takes up the rest of the row, so the pill stays at the leading edge instead of
  // spreading across it.
  buttonRow->addStretch(1);
  column->addLayout(buttonRow);
  column->addWidget(paragraph(QStringLiteral("You can change the meaning language any time in Settings."), 12,
                              Palette::inkMuted(), choice_));

  // Qualified because the local variable column, the layout inside choice_, hides the inherited
  // function of that name. These three lines fill the page's own column.
  OnboardingPage::column()->addWidget(progress_, 1);
  OnboardingPage::column()->addWidget(choice_);
  OnboardingPage::column()->addStretch(1);

  connect(learning_, &QComboBox::currentIndexChanged, this,
          [this] { model_.setLearning(learning_->currentData().toString()); });
  connect(meaning_, &QComboBox::currentIndexChanged, this,
          [this] { model_.setMeaning(meaning_->currentData().toString()); });
  connect(continue_, &QAbstractButton::clicked, &model_, &FirstLanguageModel::choose);
  connect(&model_, &FirstLanguageModel::checkedChanged, this, &FirstLanguagePage::refresh);
  // If the model starts out checked, checkedChanged is not emitted for it, so the first state has
  // to be read here.
  refresh();
}

void FirstLanguagePage::refresh() {
  progress_->setVisible(!model_.checked());
  choice_->setVisible(model_.checked());
  // Done after choice_ is made visible, so that Continue can take the focus and be pressed from
  // the keyboard right away.
  if (model_.checked()) continue_->setFocus();
}

void FirstLanguagePage::showEvent(QShowEvent* event) {
  OnboardingPage::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. They are not a new visit, so they neither ask the account nor report the step again.
  if (!event->spontaneous()) model_.shown();
}

// Receives the keys that the focused child ignores. Key_Return is the main key and Key_Enter the
// one on the keypad. While the account is still being asked, both go to the base class, so nothing
// can be stored before the answer is in.
void FirstLanguagePage::keyPressEvent(QKeyEvent* event) {
  if (model_.checked() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    model_.choose();
    return;
  }
  OnboardingPage::keyPressEvent(event);
}

}  // namespace dravin
