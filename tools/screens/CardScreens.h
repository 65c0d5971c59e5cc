#pragma once

#include <vector>

#include "Screens.h"

namespace dravin::screens {

// The word card's bodies with fixture data.
std::vector<Screen> cardScreens();

}  // namespace dravin::screens
