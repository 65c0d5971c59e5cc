#include "Screens.h"

#include "app/gallery/Gallery.h"
#include "app/settings/SettingsWindow.h"
#include "core/capture/KeyTriggerState.h"

namespace dravin::screens {

namespace {

Shown gallery() {
  auto fixtures = std::make_shared<Gallery::Fixtures>();
  Shown shown;
  shown.widget = std::make_unique<Gallery>(*fixtures);
  shown.fixtures = fixtures;
  shown.width = 1000;
  return shown;
}

Shown settings() {
  auto state = std::make_shared<KeyTriggerState>(true, Shortcut::standard());
  Shown shown;
  shown.widget = std::make_unique<SettingsWindow>(*state);
  shown.fixtures = state;
  shown.width = 520;
  return shown;
}

}  // namespace

const std::vector<Screen>& all() {
  static const std::vector<Screen> screens = {
      {QStringLiteral("gallery"), QStringLiteral("every control and piece of page furniture with sample data"), gallery},
      {QStringLiteral("settings"), QStringLiteral("the settings window with the capture shortcut's row"), settings},
  };
  return screens;
}

}  // namespace dravin::screens
