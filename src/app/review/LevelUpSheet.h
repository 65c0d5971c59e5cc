#pragma once

#include <QColor>
#include <QDialog>

#include <vector>

#include "core/learner/LevelUp.h"

class QLabel;

namespace dravin {

class AnswerSound;
class PillButton;

// The dialog that celebrates level rises: the first rise with its picture,
// its skill, the old and the new step, the ladder of the new level (the new
// step's bar filling a moment later) and what the level means; the other
// rises listed below. Shown with the correct sound; without animations
// everything stands still at its end. Continue (Return) closes it.
class LevelUpSheet : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 460;
  static constexpr int kFillDelayMs = 450;

  LevelUpSheet(std::vector<LevelUp::Rise> rises, AnswerSound& sound, QWidget* parent = nullptr);

  // A skill's colour and symbol; the overall level takes vocabulary's colour.
  static QColor colourOf(const std::optional<LearnerSkill>& skill);
  static QString symbolOf(const std::optional<LearnerSkill>& skill);
  // "Level up!" within a level, else "You reached B2!".
  static QString title(const LevelUp::Rise& rise);
  // The basis of the estimate, in the small line under the explanation.
  static QString basis(const LevelUp::Rise& rise);

  PillButton* continueButton() const { return continue_; }
  // How far the new step's bar has filled, 0 to 1.
  qreal filled() const { return filled_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<LevelUp::Rise> rises_;
  AnswerSound& sound_;
  PillButton* continue_;
  QWidget* ladder_ = nullptr;
  qreal filled_ = 0;
  bool shownOnce_ = false;
};

}  // namespace dravin
