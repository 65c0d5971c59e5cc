#pragma once

#include <vector>

#include "Screens.h"

namespace dravin::screens {

// The practice page: its start screen, each card before and after an
// answer, the summary with and without accuracy, and the level-up dialog.
std::vector<Screen> reviewScreens();

}  // namespace dravin::screens
