#include "Screens.h"

#include "app/gallery/Gallery.h"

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

}  // namespace

const std::vector<Screen>& all() {
  static const std::vector<Screen> screens = {
      {QStringLiteral("gallery"), QStringLiteral("every control and piece of page furniture with sample data"), gallery},
  };
  return screens;
}

}  // namespace dravin::screens
