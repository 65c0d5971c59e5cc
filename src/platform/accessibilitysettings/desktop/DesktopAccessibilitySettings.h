#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "platform/accessibilitysettings/AccessibilitySettings.h"

namespace dravin {

// The switch is the accessibility bus's "IsEnabled" (org.a11y.Status on
// org.a11y.Bus, the session bus); the page is the desktop's settings
// program for accessibility, chosen from a fixed table by the desktop the
// session names (XDG_CURRENT_DESKTOP) and started without a shell.
class DesktopAccessibilitySettings : public AccessibilitySettings {
 public:
  struct Command {
    QString program;
    QStringList arguments;
    bool operator==(const Command&) const = default;
  };
  // Where a program is, or "" when it is not installed.
  using FindProgram = std::function<QString(const QString& name)>;

  // `desktops`: XDG_CURRENT_DESKTOP's names (from the environment when empty).
  explicit DesktopAccessibilitySettings(QStringList desktops = {}, FindProgram find = {});

  // The first entry of the table for one of the desktops whose program is installed.
  static std::optional<Command> commandFor(const QStringList& desktops, const FindProgram& find);

  void requestAccess() override;
  bool canOpenSettings() const override { return command_.has_value(); }
  bool openSettings() override;

 private:
  std::optional<Command> command_;
};

}  // namespace dravin
