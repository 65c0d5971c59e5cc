#pragma once

#include <vector>

#include "Screens.h"

namespace dravin::screens {

// The profile page (a new learner, a month and a year of use), the persona
// story page in each of its states and the feedback card in each step.
std::vector<Screen> profileScreens();

}  // namespace dravin::screens
