#pragma once

#include <QWidget>

namespace dravin {

class Analytics;
class Defaults;
class KeyTriggerState;
class ShortcutRecorder;

// The settings window; for now it holds the capture shortcut's row.
class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  SettingsWindow(KeyTriggerState& state, Defaults& defaults, Analytics& analytics, QWidget* parent = nullptr);

  ShortcutRecorder* shortcutRow() const { return shortcut_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ShortcutRecorder* shortcut_;
};

}  // namespace dravin
