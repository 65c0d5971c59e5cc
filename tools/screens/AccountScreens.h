#pragma once

#include <vector>

#include "Screens.h"

namespace dravin::screens {

// The account's pages and the settings window in each of their states.
std::vector<Screen> accountScreens();

}  // namespace dravin::screens
