#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include "core/reading/SectionBreakContent.h"

class QLabel;
class QVBoxLayout;

namespace dravin {

class Connectivity;
class ReaderModel;
class ReadingMaker;

// A large button of the section break: its title over its subtitle and a
// symbol, on a rounded ground (ink when primary, white otherwise). Pressed
// it shrinks to 98 % at 90 % opacity.
class BreakButton : public QAbstractButton {
  Q_OBJECT

 public:
  BreakButton(const SectionBreakContent::Button& button, QWidget* parent = nullptr);

  const SectionBreakContent::Button& content() const { return button_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return QSize(200, sizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SectionBreakContent::Button button_;
};

// The end of a section, over the reader's model: a picture, the headline
// and what was finished, three figures, the question how hard the level
// was (then its reply), the failure of the last next part in red, and the
// ways on. Return takes the primary button. Built again from the model
// whenever what it shows changes.
class SectionBreakPanel : public QWidget {
  Q_OBJECT

 public:
  SectionBreakPanel(ReaderModel& model, const Connectivity& connectivity, QWidget* parent = nullptr);

  const SectionBreakContent& content() const { return content_; }
  BreakButton* primary() const { return primary_; }
  QList<BreakButton*> buttons() const { return buttons_; }
  QAbstractButton* lastButton() const { return last_; }
  QList<QAbstractButton*> difficultyButtons() const { return difficulty_; }
  QLabel* replyLabel() const { return reply_; }
  QLabel* failureLabel() const { return failure_; }

 private:
  void rebuild();
  void run(SectionBreakContent::Action action);
  QWidget* difficultyBlock();

  ReaderModel& model_;
  const Connectivity& connectivity_;
  SectionBreakContent content_;
  QVBoxLayout* column_;
  QWidget* body_ = nullptr;
  BreakButton* primary_ = nullptr;
  QList<BreakButton*> buttons_;
  QAbstractButton* last_ = nullptr;
  QList<QAbstractButton*> difficulty_;
  QLabel* reply_ = nullptr;
  QLabel* failure_ = nullptr;
};

// The reading maker's four steps, one row each: the done ones ticked, the
// current one turning, the later ones muted.
class MakerSteps : public QWidget {
  Q_OBJECT

 public:
  explicit MakerSteps(const ReadingMaker& maker, QWidget* parent = nullptr);

  enum class Row { Done, Current, Later };
  static Row rowState(int row, int step);
  QList<QLabel*> stepLabels() const { return labels_; }

 private:
  void follow(int step);

  QList<QLabel*> indicators_;
  QList<QLabel*> labels_;
};

// The next part being written: a picture, the maker's steps and how long
// it takes.
class MakingPart : public QWidget {
  Q_OBJECT

 public:
  explicit MakingPart(const ReadingMaker& maker, QWidget* parent = nullptr);

  static constexpr const char* kTitle = "Writing the next part at your level";
  static constexpr const char* kNote = "This takes about half a minute.";

  MakerSteps* steps() const { return steps_; }

 private:
  MakerSteps* steps_;
};

}  // namespace dravin
