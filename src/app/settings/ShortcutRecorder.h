#pragma once

#include <QWidget>

class QLabel;

namespace dravin {

class Analytics;
class Defaults;
class KeyHint;
class KeyTriggerState;
class PillButton;
class ShortcutRecorderModel;

// The settings row of the capture shortcut: the shortcut as a key cap,
// "Change…" to record a one-press combination of the learner's own, and
// "Use Ctrl+C twice" back to the default. While recording, every key press
// anywhere in the application goes to the row (an application-wide event
// filter), Escape or "Cancel" end it, and hiding the row ends it too.
class ShortcutRecorder : public QWidget {
  Q_OBJECT

 public:
  ShortcutRecorder(KeyTriggerState& state, Defaults& defaults, Analytics& analytics, QWidget* parent = nullptr);
  ~ShortcutRecorder() override;

  ShortcutRecorderModel& model() const { return *model_; }

  // The pieces, for tests and the gallery.
  KeyHint* keyCap() const { return keyCap_; }
  QLabel* prompt() const { return prompt_; }
  QLabel* caption() const { return caption_; }
  PillButton* changeButton() const { return change_; }
  PillButton* cancelButton() const { return cancel_; }
  PillButton* defaultButton() const { return useDefault_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void refresh();
  void listen(bool recording);

  ShortcutRecorderModel* model_;
  KeyHint* keyCap_;
  QLabel* prompt_;
  QLabel* caption_;
  PillButton* change_;
  PillButton* cancel_;
  PillButton* useDefault_;
  bool listening_ = false;
};

}  // namespace dravin
