#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace dravin {

class AboutSection;
class Analytics;
class Defaults;
class KeyTriggerState;
class LanguageSettingsModel;
class Autostart;
class PillButton;
class Shortcut;
class ShortcutRecorder;
class Switch;

// The settings window, a 440 px form in the light look: the account (the
// section the shell hands over), the learning and meaning languages,
// starting at login, the daily reminder, the capture shortcut, the about
// rows and whether Dravin may read other applications (followed live).
class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 440;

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

  struct Parts {
    KeyTriggerState& triggerState;
    Defaults& defaults;
    Analytics& analytics;
    Autostart& autostart;
    // The account's section and the about rows, taken over; none leaves them out.
    QWidget* account = nullptr;
    AboutSection* about = nullptr;
    std::optional<DesktopShortcut> desktop = std::nullopt;
  };

  explicit SettingsWindow(Parts parts, QWidget* parent = nullptr);
  ~SettingsWindow() override;

  // Centres the window on the window it was opened from (none, or one not
  // shown: the screen), inside the screen's available area.
  void placeOver(const QWidget* from);

  LanguageSettingsModel& languages() const { return *languages_; }
  QComboBox* learningPicker() const { return learning_; }
  QComboBox* meaningPicker() const { return meaning_; }
  Switch* loginSwitch() const { return login_; }
  Switch* reminderSwitch() const { return reminder_; }
  ShortcutRecorder* shortcutRow() const { return shortcut_; }
  PillButton* addToDesktop() const { return addButton_; }
  QLabel* desktopNote() const { return desktopNote_; }
  QLabel* accessibilityState() const { return accessibility_; }
  // The "Now learning" alert while it is up.
  QWidget* learningAlert() const { return alert_; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void showDesktopShortcut();
  void showAccessibility();
  void showLanguages();
  void showAlert();

  KeyTriggerState& state_;
  Defaults& defaults_;
  Autostart& autostart_;
  LanguageSettingsModel* languages_;
  QComboBox* learning_;
  QComboBox* meaning_;
  Switch* login_;
  Switch* reminder_;
  ShortcutRecorder* shortcut_;
  std::optional<DesktopShortcut> desktop_;
  PillButton* addButton_ = nullptr;
  QLabel* desktopNote_ = nullptr;
  QLabel* accessibility_;
  QWidget* alert_ = nullptr;
};

}  // namespace dravin
