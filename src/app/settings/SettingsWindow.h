#pragma once

#include <QWidget>

namespace dravin {

class AboutSection;
class Analytics;
class Defaults;
class KeyTriggerState;
class ShortcutRecorder;

// The settings window: the capture shortcut's row and, when given, the
// about section (which it takes ownership of). The account and language
// sections come with those features.
class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  SettingsWindow(KeyTriggerState& state, Defaults& defaults, Analytics& analytics, AboutSection* about = nullptr,
                 QWidget* parent = nullptr);

  ShortcutRecorder* shortcutRow() const { return shortcut_; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ShortcutRecorder* shortcut_;
};

}  // namespace dravin
