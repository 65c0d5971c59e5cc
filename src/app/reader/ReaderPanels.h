#pragma once

#include <QDialog>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;

namespace dravin {

class ReaderModel;

// The side panel while reading: how to look a word up, and the way to say
// the section is finished.
class HintPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kHint = "Select a word or a sentence to see what it means and save it.";
  static constexpr const char* kFinish = "Finish Section";

  HintPanel(ReaderModel& model, QWidget* parent = nullptr);
  QAbstractButton* finishButton() const { return finish_; }

 private:
  QAbstractButton* finish_;
};

// The reflection prompt: the question, the learner's answer (kept in the
// model as it is typed) and the check; Back returns to the section break.
class ReflectPanel : public QWidget {
  Q_OBJECT

 public:
  ReflectPanel(ReaderModel& model, QWidget* parent = nullptr);
  QPlainTextEdit* field() const { return field_; }
  QAbstractButton* sendButton() const { return send_; }

 private:
  void follow();

  ReaderModel& model_;
  QPlainTextEdit* field_;
  QAbstractButton* send_;
  QLabel* status_;
};

// The check of a reflection: how well it caught the main idea, the
// takeaway and a better way to say it; or that the check failed (the answer
// is kept all the same).
class FeedbackPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kFailed = "Couldn't check your answer. It's saved, and you can look at it later.";

  FeedbackPanel(ReaderModel& model, QWidget* parent = nullptr);
  QLabel* takeawayLabel() const { return takeaway_; }

 private:
  QLabel* takeaway_ = nullptr;
};

// The level rises found after a section, over the reader window; Continue
// dismisses them (and closes the window when that was asked for).
class ReaderLevelUps : public QDialog {
  Q_OBJECT

 public:
  ReaderLevelUps(ReaderModel& model, QWidget* parent);
};

}  // namespace dravin
