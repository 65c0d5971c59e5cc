#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace dravin {

class AboutSection;
class Analytics;
class Defaults;
class KeyTriggerState;
class PillButton;
class Shortcut;
class ShortcutRecorder;

// The settings window: the capture shortcut's row and, when given, the
// about section (which it takes ownership of). The account and language
// sections come with those features.
class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  // Where the desktop itself watches the keys for a one-press shortcut
  // (GNOME), the shortcut goes into its keyboard settings only when the
  // learner asks for it here.
  struct DesktopShortcut {
    std::function<bool(const Shortcut&)> isAdded;
    std::function<bool(const Shortcut&)> add;  // false when the desktop refused it
    // Whether the shortcut needs it now (none: always); the desktop's portal
    // may watch the shortcut instead.
    std::function<bool()> needed = {};
  };

  SettingsWindow(KeyTriggerState& state, Defaults& defaults, Analytics& analytics, AboutSection* about = nullptr,
                 std::optional<DesktopShortcut> desktop = std::nullopt, QWidget* parent = nullptr);

  ShortcutRecorder* shortcutRow() const { return shortcut_; }
  PillButton* addToDesktop() const { return addButton_; }
  QLabel* desktopNote() const { return desktopNote_; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void showDesktopShortcut();

  KeyTriggerState& state_;
  ShortcutRecorder* shortcut_;
  std::optional<DesktopShortcut> desktop_;
  PillButton* addButton_ = nullptr;
  QLabel* desktopNote_ = nullptr;
};

}  // namespace dravin
