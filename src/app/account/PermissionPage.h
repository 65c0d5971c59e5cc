#pragma once

#include "app/account/OnboardingPage.h"
#include "core/capture/DesktopCapture.h"

namespace dravin {

class AccessibilitySettings;
class Analytics;
class PillButton;

// The page the main window shows while Dravin may not read other
// applications: what the shortcut does, why the desktop's accessibility
// support is needed, and a button that asks the desktop to switch it on and
// opens its accessibility settings (both on every press). The page does not
// watch the switch itself: the main window moves on when it is on.
class PermissionPage : public OnboardingPage {
  Q_OBJECT

 public:
  PermissionPage(const DesktopCapture::PermissionTexts& texts, AccessibilitySettings& settings, Analytics& analytics,
                 QWidget* parent = nullptr);

  PillButton* button() const { return button_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AccessibilitySettings& settings_;
  Analytics& analytics_;
  PillButton* button_;
};

}  // namespace dravin
