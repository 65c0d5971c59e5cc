#include "Screens.h"

#include "CardScreens.h"

#include "app/gallery/Gallery.h"
#include "app/settings/SettingsWindow.h"
#include "core/capture/KeyTriggerState.h"
#include "support/LookFixtures.h"

namespace dravin::screens {

namespace {

Shown gallery() {
  auto fixtures = std::make_shared<test::LookFixtures>();
  Shown shown;
  shown.widget = std::make_unique<Gallery>(fixtures->gallery());
  shown.fixtures = fixtures;
  shown.width = 1000;
  return shown;
}

Shown settings() {
  auto fixtures = std::make_shared<test::LookFixtures>();
  Shown shown;
  shown.widget = std::make_unique<SettingsWindow>(fixtures->keyState, fixtures->services.defaults,
                                                  fixtures->services.analytics);
  shown.fixtures = fixtures;
  shown.width = 520;
  return shown;
}

}  // namespace

const std::vector<Screen>& all() {
  static const std::vector<Screen> screens = [] {
    std::vector<Screen> out = {
      {QStringLiteral("gallery"), QStringLiteral("every control and piece of page furniture with sample data"), gallery},
      {QStringLiteral("settings"), QStringLiteral("the settings window with the capture shortcut's row"), settings},
    };
    for (Screen& screen : cardScreens()) out.push_back(std::move(screen));
    return out;
  }();
  return screens;
}

}  // namespace dravin::screens
