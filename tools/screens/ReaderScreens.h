#pragma once

#include <vector>

#include "Screens.h"

namespace dravin::screens {

// The reader window in each of its panels, and the new-reading dialog in
// each mode, with fixture data.
std::vector<Screen> readerScreens();

}  // namespace dravin::screens
