#pragma once

#include <vector>

#include "Screens.h"

namespace dravin::screens {

// The main window's library: the Saved page (full, searched, empty), a
// place page, a sentence's page, a lookup's page and the placeholder.
std::vector<Screen> libraryScreens();

}  // namespace dravin::screens
